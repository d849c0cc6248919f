// SPDX-License-Identifier: MIT
#pragma once

#import <Foundation/Foundation.h>

#include <string>
#include <string_view>

namespace palvenor::cocoa {

// The text as an NSString; bytes that are not UTF-8 give an empty string.
inline NSString* ns_string(std::string_view text) {
    NSString* string = [[NSString alloc] initWithBytes:text.data()
                                                length:text.size()
                                              encoding:NSUTF8StringEncoding];
    return string != nil ? string : @"";
}

// The string's UTF-8 bytes; nil gives an empty text.
inline std::string std_string(NSString* string) {
    if (string == nil) {
        return {};
    }
    const char* bytes = [string UTF8String];
    return bytes != nullptr ? std::string(bytes) : std::string();
}

} // namespace palvenor::cocoa
