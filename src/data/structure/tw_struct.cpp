/*
 * Holds one table's declaration in memory: fields and index tags are appended in declaration
 * order, and version callbacks are kept to run later. aFldNames is kept parallel to aFields so
 * field() can find a field by its upper-case name.
 */
#include "data/structure/tw_struct.h"

#include <QFileInfo>

namespace tivra {

TWStruct::TWStruct(const QString &fileName, const QString &title)
    : cNameDBF(fileName), cTitle(title.isEmpty() ? fileName : title),
      cAlias(QFileInfo(fileName).completeBaseName().toUpper())
{
}

QString TWStruct::tableName() const
{
    const QString name = QFileInfo(cNameDBF).completeBaseName();
    return wholeName ? name : name.left(10);
}

TWField &TWStruct::AddField(TWField field)
{
    field.name = field.name.trimmed();
    field.type = field.type.toUpper();
    field.caption = (field.caption.isEmpty() ? field.name : field.caption).toUpper();
    // Appending the upper-case name at the same index as the field is what field() relies on. The
    // returned reference stays valid only until the next append, which may move the list's
    // storage.
    aFldNames.append(field.name.toUpper());
    aFields.append(std::move(field));
    return aFields.last();
}

void TWStruct::Add(const QString &name, QChar type, int length, int decimals)
{
    AddField(TWField{name, type, length, decimals, {}, {}});
}

void TWStruct::AddFields(std::initializer_list<TWField> fields)
{
    for (const TWField &f : fields)
        AddField(f);
}

TWIndex &TWStruct::AddIndex(const QString &indexName, QList<TWTag> tags)
{
    aIndexes.append(TWIndex(indexName, std::move(tags)));
    return aIndexes.last();
}

void TWStruct::OnChange(int version, VersionAction action)
{
    aVersoes.append({version, std::move(action)});
}

void TWStruct::runVersionActions(int previousVersion)
{
    for (auto &[version, action] : aVersoes) {
        // Runs, in registration order, every action registered for a version at or above the
        // previous one, skipping empty actions. For example, with previous version 5, actions for
        // 5 and 7 run and one for 3 does not.
        if (version >= previousVersion && action)
            action(previousVersion, *this);
    }
}

const TWField *TWStruct::field(const QString &name) const
{
    const qsizetype i = aFldNames.indexOf(name.trimmed().toUpper());
    return i < 0 ? nullptr : &aFields.at(i);
}

QList<TWTag> TWStruct::tags() const
{
    QList<TWTag> all;
    for (const TWIndex &index : aIndexes)
        all += index.aTags;
    return all;
}

void POEFLAG(TWStruct &declaration)
{
    declaration.AddFields({{QStringLiteral("DTALTER"), u'D', 8, 0, QStringLiteral("Data do Envio")},
                           {QStringLiteral("HORALTER"), u'C', 8, 0, QStringLiteral("Hora de Alteração")},
                           {QStringLiteral("CORIGEM"), u'C', 14, 0, QStringLiteral("ORIGEM DO Lancto")}});
}

} // namespace tivra
