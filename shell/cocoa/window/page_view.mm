// SPDX-License-Identifier: MIT
#include "shell/cocoa/window/page_view.h"

#include "shell/cocoa/input/file_drops.h"
#include "shell/cocoa/input/pointer_buttons.h"

@interface PalvenorWebView : WKWebView
- (instancetype)initWithConfiguration:(WKWebViewConfiguration*)configuration
                    acceptsFirstMouse:(BOOL)acceptsFirstMouse
                                 drop:(palvenor::DropHook)drop;
- (palvenor::UserAction)lastUserAction;
@end

@implementation PalvenorWebView {
    BOOL _acceptsFirstMouse;
    palvenor::DropHook _drop;
    palvenor::UserAction _lastUserAction;
}

- (palvenor::UserAction)lastUserAction {
    return _lastUserAction;
}

- (instancetype)initWithConfiguration:(WKWebViewConfiguration*)configuration
                    acceptsFirstMouse:(BOOL)acceptsFirstMouse
                                 drop:(palvenor::DropHook)drop {
    if ((self = [super initWithFrame:NSZeroRect configuration:configuration])) {
        _acceptsFirstMouse = acceptsFirstMouse;
        _drop = std::move(drop);
    }
    return self;
}

- (BOOL)acceptsFirstMouse:(NSEvent*)event {
    (void)event;
    return _acceptsFirstMouse;
}

// Each press is a new action of the user, numbered before the page sees it.
- (void)mouseDown:(NSEvent*)event {
    _lastUserAction = palvenor::next_user_action();
    [super mouseDown:event];
}

- (void)keyDown:(NSEvent*)event {
    if (![event isARepeat]) {
        _lastUserAction = palvenor::next_user_action();
    }
    [super keyDown:event];
}

- (void)otherMouseDown:(NSEvent*)event {
    if (!palvenor::cocoa::send_side_button(self, event, palvenor::ButtonAction::press)) {
        [super otherMouseDown:event];
    }
}

- (void)otherMouseUp:(NSEvent*)event {
    if (!palvenor::cocoa::send_side_button(self, event, palvenor::ButtonAction::release)) {
        [super otherMouseUp:event];
    }
}

- (bool)consumes:(id<NSDraggingInfo>)sender kind:(palvenor::DragKind)kind {
    return _drop && palvenor::cocoa::report_drag(_drop, self, sender, kind);
}

- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)sender {
    if ([self consumes:sender kind:palvenor::DragKind::enter]) {
        return NSDragOperationCopy;
    }
    return [super draggingEntered:sender];
}

- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)sender {
    if ([self consumes:sender kind:palvenor::DragKind::over]) {
        return NSDragOperationCopy;
    }
    const NSDragOperation operation = [super draggingUpdated:sender];
    return operation == NSDragOperationNone ? NSDragOperationCopy : operation;
}

- (BOOL)performDragOperation:(id<NSDraggingInfo>)sender {
    if ([self consumes:sender kind:palvenor::DragKind::drop]) {
        return YES;
    }
    return [super performDragOperation:sender];
}

- (void)draggingExited:(id<NSDraggingInfo>)sender {
    if (![self consumes:sender kind:palvenor::DragKind::leave]) {
        [super draggingExited:sender];
    }
}
@end

@interface PalvenorHolderView : NSView
@end

@implementation PalvenorHolderView
- (void)keyDown:(NSEvent*)event {
    [[NSApp mainMenu] performKeyEquivalent:event];
}
@end

namespace palvenor::cocoa {

WKWebView* make_page_view(WKWebViewConfiguration* configuration, bool accept_first_mouse,
                          DropHook drop) {
    PalvenorWebView* view = [[PalvenorWebView alloc] initWithConfiguration:configuration
                                                         acceptsFirstMouse:accept_first_mouse
                                                                      drop:std::move(drop)];
    [view setAutoresizingMask:NSViewWidthSizable | NSViewHeightSizable];
    return view;
}

UserAction last_user_action(WKWebView* web_view) {
    if (![web_view isKindOfClass:[PalvenorWebView class]]) {
        return UserAction::unknown;
    }
    return [(PalvenorWebView*)web_view lastUserAction];
}

NSView* make_holder_view(NSRect frame) {
    PalvenorHolderView* holder = [[PalvenorHolderView alloc] initWithFrame:frame];
    [holder setAutoresizingMask:NSViewWidthSizable | NSViewHeightSizable];
    return holder;
}

} // namespace palvenor::cocoa
