/*
 * Each path here is built on Folder(), which reads the environment again on each call. Where it
 * finds no folder, the empty result passes down as an empty path, then a null QSettings, then the
 * caller's fallback. No settings object is kept between calls: Value() opens one for each lookup.
 * MoveOldSettings() has to run before any lookup that should see the carried-over values.
 */
#include "app/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sonvale::config {
namespace {

// Where the settings were kept before they had the program's own name.
const char* const kOldFolder = "应用程序向导生成的本地应用程序";
const char* const kOldFile = "Sonvale.conf";

QString AbsoluteFolder(const char* variable) {
    const QString value = qEnvironmentVariable(variable);
    // A relative value such as "conf" counts as unset, since it would follow the working
    // directory.
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? value : QString();
}

}  // namespace

QString Folder() {
    if (const QString xdg = AbsoluteFolder("XDG_CONFIG_HOME"); !xdg.isEmpty()) {
        return xdg;
    }
    // Without a home, "~/.config" would be "/.config": keep nothing rather.
    const QString home = AbsoluteFolder("HOME");
    return home.isEmpty() ? QString() : home + QStringLiteral("/.config");
}

QString FilePath() {
    const QString folder = Folder();
    // The three-argument arg() substitutes in one pass, so a "%2" within the folder's own name
    // stays as it is.
    return folder.isEmpty()
               ? QString()
               : QStringLiteral("%1/%2/%3.conf").arg(folder, Organisation(), Application());
}

QString HistoryFilePath() {
    const QString folder = Folder();
    return folder.isEmpty() ? QString()
                            : QStringLiteral("%1/%2/history.song").arg(folder, Organisation());
}

std::unique_ptr<QSettings> Open() {
    const QString path = FilePath();
    if (path.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QVariant Value(const char* key, const QVariant& fallback) {
    const std::unique_ptr<QSettings> settings = Open();
    return settings ? settings->value(QString::fromLatin1(key), fallback) : fallback;
}

EngraveOptions EngravingOptions() {
    EngraveOptions options;
    options.toneMarks = Value(kToneMarks, options.toneMarks).toBool();
    options.chordNames = Value(kChordNames, options.chordNames).toBool();
    return options;
}

void MoveOldSettings() {
    const QString folder = Folder();
    if (folder.isEmpty()) {
        return;
    }
    const QString oldFolder = QStringLiteral("%1/%2").arg(folder, QString::fromUtf8(kOldFolder));
    const QString oldPath = QStringLiteral("%1/%2").arg(oldFolder, QString::fromLatin1(kOldFile));
    if (!QFileInfo(oldPath).isFile()) {
        return;
    }
    {
        const QSettings old(oldPath, QSettings::IniFormat);
        // Not null here: Open() fails only without a folder, which was ruled out above.
        const std::unique_ptr<QSettings> settings = Open();
        for (const QString& key : old.allKeys()) {
            // The new file's value wins, so a repeat after a failed write overwrites no later
            // choice.
            if (!settings->contains(key)) {
                settings->setValue(key, old.value(key));
            }
        }
        // setValue() may change only memory; writing now lets status() report a failure before the
        // old file is removed.
        settings->sync();
        if (settings->status() != QSettings::NoError) {
            return;
        }
    }
    QFile::remove(oldPath);
    // rmdir() refuses a folder that still holds something, so other files there survive.
    QDir(folder).rmdir(QString::fromUtf8(kOldFolder));
}

}  // namespace sonvale::config
