// The language of the texts a user reads outside the screens: Russian where
// the locale's language is Russian, English otherwise.
#pragma once

namespace zor {

enum class language { english, russian };

// The language of messages as the environment sets it: LC_ALL, LC_MESSAGES,
// LANG, the first one set (English when none is, or it is C or POSIX; with
// none set on Windows, the user's interface language);
// under any other locale a LANGUAGE list comes first, and its first language
// that the program has (English, Russian) counts, English when it names
// neither. Read from the environment, so that a language whose locale is not
// installed still counts.
language message_language();

}  // namespace zor
