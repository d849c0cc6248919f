// SPDX-License-Identifier: MIT
// The main thread of the macOS backend: the one that runs the main run loop.
#include "shell/main_thread.h"

#include "shell/guarded.h"

#import <Foundation/Foundation.h>

namespace palvenor {

bool on_main_thread() {
    return [NSThread isMainThread];
}

void run_on_main_thread(std::function<void()> task) {
    if (on_main_thread()) {
        guarded("main-thread task", task);
        return;
    }
    post_to_main_loop(std::move(task));
}

void post_to_main_loop(std::function<void()> task) {
    // The main queue runs in the run loop's common modes, so a task also runs
    // while a panel or sheet is shown.
    [[NSOperationQueue mainQueue] addOperationWithBlock:^{
        guarded("main-thread task", task);
    }];
}

} // namespace palvenor
