#pragma once
#include "base/value.h"

#include <QList>
#include <QString>

// TEXStruct: a record of named, typed members, as datasets hand them out, that can be filled
// from a fixed-width text: one piece per member, in member order, as long as the member.
namespace tivra {

class TEXStruct
{
public:
    struct Member
    {
        QString name;
        QChar type; // C N D L (anything else is text)
        int length = 0;
        Value value;
    };

    void AddMember(const QString &name, QChar type, int length, const Value &value = {});
    QList<Member> aMembers;

    // Cuts the text into the members' widths and sets every value: L true for "T", D the date
    // (yyyymmdd or dd/mm/yy), N the number, else the piece as text. A text shorter than the
    // record fills what it reaches and leaves the rest empty.
    void SetBuffer(const QString &text);
    // Writing a record back as text is not offered: the empty text.
    QString GetBuffer() const { return {}; }

    Value get(const QString &name) const;
    int nCount() const { return int(aMembers.size()); }
    int nRecordLength() const;
};

// The piece of fixed-width text as a value of the type letter.
Value fixedWidthValue(const QString &piece, QChar type);

} // namespace tivra
