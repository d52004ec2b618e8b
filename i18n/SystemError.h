#pragma once

#include <string>

namespace sonvale::i18n {

// The system's reason for `err`: in English as strerror() gives it; in Chinese
// translated for the errors a user meets with files and streams.
std::string SystemError(int err);

}  // namespace sonvale::i18n
