#pragma once
#include <QFile>
#include <QString>

// Where one extracted file goes, below a root folder it may never leave: its folders are
// created (and checked not to lead elsewhere through a link), a file already there is moved
// aside under a "-bkp" name and comes back when the new one cannot be written whole.
namespace tivra {

class ExtractTarget
{
public:
    // relative: levels separated by "/", already free of "..", drives and leading separators.
    ExtractTarget(const QString &root, const QString &relative);
    ~ExtractTarget();

    QString folder() const { return folder_; }
    QString fileName() const { return name_; }
    QString path() const { return folder_ + name_; }

    // Creates the folders; false when they cannot be made or lie outside the root.
    bool prepareFolder();
    // Moves an existing file aside; false when it cannot (or when a folder has the name).
    bool moveAside();
    // Opens a new file under the target name (never through an existing one).
    bool create(QFile &file);
    // The new file goes now (a later one takes its name); what was moved aside stays aside.
    void dropFile();
    // The new file stays; the copy moved aside is deleted.
    void commit();
    // The partly written file goes; the copy moved aside comes back.
    void rollback();

private:
    QString root_;
    QString folder_;  // ends with "/"
    QString name_;
    QString backup_;
    bool created_ = false;
    bool done_ = false;
};

} // namespace tivra
