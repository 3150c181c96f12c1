// UTF-8 <-> UTF-16 for Java strings. JNI's own "UTF" calls use modified UTF-8, which differs for NUL
// and characters outside the BMP, and Android's CheckJNI aborts on bytes it rejects; so strings cross
// the bridge as UTF-16 instead.
#pragma once

#include <string>
#include <string_view>

// Malformed input (stray continuation bytes, overlong forms, surrogates, truncation) becomes U+FFFD,
// one per rejected byte sequence; nothing is dropped silently and nothing throws.
std::u16string utf8ToUtf16(std::string_view text);

// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
