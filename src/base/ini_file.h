#pragma once
#include "base/value.h"

#include <QString>
#include <QStringList>

#include <optional>

// A settings file with the behaviour of the Windows profile functions, which QSettings lacks:
// section and key names without letter case, the first matching section and key win, blanks
// around names and values ignored, a value in matching quotes read without them. The file is
// Windows-1252 text with CR LF lines; comments, unknown lines and the order of everything are
// kept when it is written back. A missing file reads as an empty one; one that is not this user's
// own regular file (a link, a pipe, another user's file) is not read (own_regular_file.h).
//
// `path` is a path of this system; Windows names go through resolvePath() first.
// Not thread-safe; the GUI thread owns settings.
namespace tivra {

class IniFile
{
public:
    explicit IniFile(const QString &path);

    QString path() const { return path_; }
    // False when the file exists but could not be read; reads then answer their defaults.
    bool isReadable() const { return readable_; }

    std::optional<QString> value(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback) const;
    // The entry converted to the type of `fallback` (number, logical, date, text); `fallback`
    // when the entry is missing. A nil fallback reads the entry as text.
    Value read(const QString &section, const QString &key, const Value &fallback) const;

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    bool contains(const QString &section, const QString &key) const;

    // Changes the copy in memory; save() writes it. Line breaks in the value become blanks.
    void setValue(const QString &section, const QString &key, const QString &value);
    // Numbers in their default form, logicals "T"/"F", dates dd/mm/yyyy, text as it is.
    void write(const QString &section, const QString &key, const Value &value);
    void remove(const QString &section, const QString &key);
    void removeSection(const QString &section);

    // Writes a new file beside the old one and renames it over, so a failed write leaves the old
    // file whole. The file is readable and writable by its owner only, from its creation on (it
    // may hold passwords). False on failure, with errorString() in Portuguese; also when the file
    // could not be read, or what is now at its name is not this user's own file (a link, a pipe,
    // another user's file), which is left as it is.
    bool save();
    QString errorString() const { return error_; }

    // The text form write() stores.
    static QString valueToText(const Value &value);

private:
    // Line ranges [begin, end) of a section's body; first match wins.
    struct Range
    {
        qsizetype header = -1;
        qsizetype begin = 0;
        qsizetype end = 0;
    };
    std::optional<Range> findSection(const QString &section) const;
    qsizetype findKey(const Range &range, const QString &key) const;

    QString path_;
    QStringList lines_;
    bool readable_ = true;
    QString error_;
};

} // namespace tivra
