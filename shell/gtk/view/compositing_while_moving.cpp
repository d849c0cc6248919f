// SPDX-License-Identifier: MIT
#include "shell/gtk/view/compositing_while_moving.h"

#include "generated/message_port_scripts.h"
#include "shell/guarded.h"

#include <algorithm>
#include <string>
#include <utility>

namespace palvenor::gtk {

namespace {

// Turns scrolls, typing and the end of the first load into calls on decision_, and carries out the
// switch that each call returns. The static handlers get the object back from their data pointer,
// and apply is the one place that changes the policy after construction. A switch also arms a
// timer; check_stillness then asks whether the view has come to rest and arms the next check while
// one is due.
constexpr const char* movement_handler = "movement";

MovingCompositing::Clock::time_point now() {
    return MovingCompositing::Clock::now();
}

// Keys that put text into a field. Space, the arrows, Page Up and Down,
// Home and End scroll a page as often as they edit; a scroll they make
// comes back from the page as its own.
bool types_text(const GdkEventKey& key) {
    // With Ctrl, Alt or Super held, a key is a shortcut: Ctrl+C has a character but types nothing.
    // Shift is not in the mask, so a capital letter still counts.
    if ((key.state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK)) != 0) {
        return false;
    }
    switch (key.keyval) {
    case GDK_KEY_BackSpace:
    case GDK_KEY_Delete:
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_Tab:
        return true;
    case GDK_KEY_space:
        return false;
    default:
        // The letter a gives 97 and counts as typing; F5 has no character, gives 0 and does not.
        return gdk_keyval_to_unicode(key.keyval) != 0;
    }
}

} // namespace

CompositingWhileMoving::CompositingWhileMoving(WebKitWebView* view,
                                               WebKitUserContentManager* content, const char* world)
    : view_(view)
    , content_(content) {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view_),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The name must match the detail after "::" in movement_signal, and the world must be the
    // script's below, or its messages would not arrive.
    webkit_user_content_manager_register_script_message_handler_in_world(content_, movement_handler,
                                                                         world);
    const std::string source(scripts::page_movement_js);
    WebKitUserScript* script = webkit_user_script_new_for_world(
        source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, script);
    // The content manager holds its own reference, so ours can go.
    webkit_user_script_unref(script);
}

CompositingWhileMoving::~CompositingWhileMoving() {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(content_, this);
    // Both timers carry a bare pointer to this object and would call into freed memory if they
    // outlived it. An id of 0 means that none is waiting.
    for (const guint source : {check_source_, warm_up_source_}) {
        if (source != 0) {
            g_source_remove(source);
        }
    }
}

gboolean CompositingWhileMoving::wheel_turned(GtkWidget* /*view*/, GdkEvent* /*event*/,
                                              gpointer self) {
    guarded("wheel scroll", [&] {
        auto* me = static_cast<CompositingWhileMoving*>(self);
        me->apply(me->decision_.moved(now()));
    });
    // FALSE passes the event on, so the page still scrolls.
    return FALSE;
}

gboolean CompositingWhileMoving::key_pressed(GtkWidget* /*view*/, GdkEventKey* event,
                                             gpointer self) {
    guarded("key press", [&] {
        if (types_text(*event)) {
            auto* me = static_cast<CompositingWhileMoving*>(self);
            me->apply(me->decision_.typed(now()));
        }
    });
    return FALSE;
}

void CompositingWhileMoving::page_scrolled(WebKitUserContentManager* /*content*/,
                                           WebKitJavascriptResult* /*result*/, gpointer self) {
    guarded("page scroll", [&] {
        auto* me = static_cast<CompositingWhileMoving*>(self);
        me->apply(me->decision_.moved(now()));
    });
}

gboolean CompositingWhileMoving::check_stillness(gpointer self) {
    guarded("stillness check", [&] {
        auto* me = static_cast<CompositingWhileMoving*>(self);
        // Cleared first: this source ends on return, and schedule_check arms nothing while an id
        // is set.
        me->check_source_ = 0;
        me->apply(me->decision_.still(now()));
        // Needed when still() changes nothing, as apply then returns without arming a timer. If
        // apply has armed one, this call does nothing.
        me->schedule_check();
    });
    return G_SOURCE_REMOVE;
}

void CompositingWhileMoving::load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event,
                                          gpointer self) {
    auto* me = static_cast<CompositingWhileMoving*>(self);
    // The flag is touched only by a finished load, because || stops at other events. The first
    // finish finds false and goes on; each later one finds true and returns.
    if (event != WEBKIT_LOAD_FINISHED || std::exchange(me->first_load_finished_, true)) {
        return;
    }
    me->warm_up_source_ =
        g_timeout_add(static_cast<guint>(MovingCompositing::warm_up_delay.count()), warm_up, self);
}

gboolean CompositingWhileMoving::warm_up(gpointer self) {
    guarded("compositing warm-up", [&] {
        auto* me = static_cast<CompositingWhileMoving*>(self);
        // The source ends on return, so the destructor must not find its id.
        me->warm_up_source_ = 0;
        me->apply(me->decision_.warm_up(now()));
    });
    return G_SOURCE_REMOVE;
}

void CompositingWhileMoving::apply(CompositingSwitch change) {
    // Most of all this spares the settings: repeated movement that calls for no switch neither
    // sets the policy nor arms a timer.
    if (change == CompositingSwitch::none) {
        return;
    }
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(view_), change == CompositingSwitch::to_compositing
                                                 ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                 : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    schedule_check();
}

// One timer at a time, at the decision's next check; a movement since only
// moves the check that it finds later.
void CompositingWhileMoving::schedule_check() {
    const auto when = decision_.next_check();
    if (!when || check_source_ != 0) {
        return;
    }
    // Rounded up so that the timer does not fire before the check is due: 12.3 ms become 13. A
    // time already past gives 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
        std::max(*when - now(), MovingCompositing::Clock::duration::zero()));
    check_source_ = g_timeout_add(static_cast<guint>(wait.count()), check_stillness, this);
}

} // namespace palvenor::gtk
