#pragma once

#include <QString>
#include <functional>

class QPrinter;

namespace sonvale {

// Prints with `print` on the printer named `printerName` (the default printer
// when empty) without a dialog; false with `error` when there is no such
// printer or it cannot be painted on.
bool PrintWithoutDialog(const QString& printerName, const std::function<bool(QPrinter&)>& print,
                        QString& error);

}  // namespace sonvale
