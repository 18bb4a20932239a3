// The language of the texts a user reads outside the screens: Russian where
// the locale's language is Russian, English otherwise.
#pragma once

namespace zor {

enum class language { english, russian };

}  // namespace zor
