#pragma once
#include <QString>
#include <QTemporaryFile>

// A file written beside its final name and put in its place in one step, so that the file
// under the final name is either the old one or the complete new one, never a part.
namespace tivra {

class SiblingFile
{
public:
    explicit SiblingFile(const QString &finalName);
    ~SiblingFile();
    SiblingFile(const SiblingFile &) = delete;
    SiblingFile &operator=(const SiblingFile &) = delete;

    // Creates the empty temporary file; false when the folder does not take it.
    bool create();
    // With a copy of the final file's contents, for adding to it.
    bool createFromFinal();
    QString path() const { return path_; }
    // Replaces the final file (rename over it); errno when it fails, else 0.
    int commit();

private:
    QString finalName_;
    QString path_;
    bool committed_ = false;
};

} // namespace tivra
