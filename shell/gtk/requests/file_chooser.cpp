// SPDX-License-Identifier: MIT
#include "shell/gtk/requests/file_chooser.h"

#include "shell/gtk/gobject_ptr.h"
#include "shell/guarded.h"

#include <gtk/gtk.h>

#include <memory>
#include <vector>

namespace palvenor::gtk {

namespace {

// One open chooser and the page's request it answers.
struct FileChoice {
    // Nothing else owns a native chooser: dropping this reference closes the dialog, so it has to
    // last until the answer.
    GObjectPtr<GtkFileChooserNative> chooser;
    // The signal only lends the request, so a reference keeps it for an answer that comes after
    // the handler has returned.
    GObjectPtr<WebKitFileChooserRequest> request;
};

struct GSListFree {
    // Frees the nodes and the file name strings in them.
    void operator()(GSList* list) const { g_slist_free_full(list, g_free); }
};

void hand_over_files(WebKitFileChooserRequest* request, GtkFileChooser* chooser) {
    const std::unique_ptr<GSList, GSListFree> names(gtk_file_chooser_get_filenames(chooser));
    std::vector<const gchar*> files;
    for (const GSList* name = names.get(); name != nullptr; name = name->next) {
        // Only the pointers are copied; the strings stay with `names`, which outlives the call
        // that reads them.
        files.push_back(static_cast<const gchar*>(name->data));
    }
    if (files.empty()) {
        webkit_file_chooser_request_cancel(request);
        return;
    }
    // The engine finds the end of the array by a null pointer: two chosen files make three
    // entries.
    files.push_back(nullptr);
    webkit_file_chooser_request_select_files(request, files.data());
}

void chooser_answered(GtkNativeDialog* /*dialog*/, gint response, gpointer data) {
    // The choice ends here, whatever the answer.
    const std::unique_ptr<FileChoice> choice(static_cast<FileChoice*>(data));
    guarded("file chooser response", [&] {
        if (response == GTK_RESPONSE_ACCEPT) {
            hand_over_files(choice->request.get(), GTK_FILE_CHOOSER(choice->chooser.get()));
        } else {
            // Closing the dialog counts as a cancel too. The request needs an answer either way,
            // or the page's file input would stay waiting.
            webkit_file_chooser_request_cancel(choice->request.get());
        }
    });
}

} // namespace

gboolean run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                          gpointer /*data*/) {
    guarded("run-file-chooser", [&] {
        GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
        // Without a window the chooser simply opens with no parent.
        GtkWindow* window = GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
        auto choice = std::make_unique<FileChoice>(FileChoice{
            .chooser = adopt(gtk_file_chooser_native_new(
                nullptr, window, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr)),
            .request = retain(request),
        });
        auto* chooser = choice->chooser.get();
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
        gtk_file_chooser_set_select_multiple(
            GTK_FILE_CHOOSER(chooser), webkit_file_chooser_request_get_select_multiple(request));
        // The files are handed over as paths, so places that have none are not offered.
        gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
        // Shown without waiting here: the page's request stays open until the
        // user answers, while the engine goes on with its other work.
        g_signal_connect(chooser, "response", G_CALLBACK(chooser_answered), choice.release());
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
    });
    // TRUE keeps the engine from opening its own chooser for the same request.
    return TRUE;
}

} // namespace palvenor::gtk
