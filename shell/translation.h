// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace palvenor {

// The gettext domain of the program's own texts: its catalogues are
// <locale folder>/<language>/LC_MESSAGES/palvenor.mo.
inline constexpr const char* text_domain = "palvenor";

// Takes the language of the messages from the user's locale (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG, as GLib and gettext read them) and looks the
// program's texts up in the catalogues under `locale_folder`: an absolute
// folder as it stands, a relative one from the folder of the running program
// (catalogue_folder). Only names the folder: a catalogue is read when its first
// text is asked for, so binding costs start-up nothing. Texts asked for before
// this, or in a language without a catalogue, stay English.
void bind_translations(const char* locale_folder);

// The folder of the catalogues for `locale_folder` as the build names it.
// Absolute or empty (no folder): unchanged. Relative: taken from the folder of `program_path`, the
// running program's absolute path, so that the installed program (in bin/)
// reads the installed catalogues (share/locale/) and the build's program those
// of its build, laid out alike. A program is only ever pointed at a folder
// beside its own, which is as much the owner's as the program itself (root's,
// for the package's /usr/bin/palvenor and /usr/share/locale). Empty when a
// relative folder meets a program path that is not absolute: never a folder
// from the current directory.
std::string catalogue_folder(std::string_view locale_folder, std::string_view program_path);

// The text in the user's language. Its English form is the key; xgettext
// finds the calls by this name.
const char* translated(const char* english);

// The form of the text for `count` in the user's language: `one` and `other`
// are the English singular and plural.
const char* translated_plural(const char* one, const char* other, unsigned long count);

// `text` with every "{count}" replaced by the decimal `count`: the number goes
// into a translated text without the text ever being read as a format.
std::string with_count(std::string_view text, unsigned long count);

} // namespace palvenor
