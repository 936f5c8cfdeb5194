#pragma once

#include <QString>

// The few words the program has without its numbered language file, in both languages: enough to say that
// the file cannot serve. Every other text of the program is in that file.
namespace LanguageFileWords {

// Why the numbered language file cannot give the texts of the chosen language, in the program's built-in
// words of that language: the message, the file and the reason; empty when the file serves.
QString Problem();

// The file serves, yet lacks texts of the chosen language that it holds in the other: the message (in the
// program's built-in words), the file and how many it lacks; empty when it lacks none or cannot serve at all.
QString Incomplete();

// What a message shows whose own words the language file lacks, when the file lacks those words too.
QString NoWords();

} // namespace LanguageFileWords
