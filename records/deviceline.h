#pragma once

#include <QStringView>

// The fields of one line of the device visits file:
//   code,dateTtimeZ,type,"notes"
// Each field ends at the first of its separator; a missing separator leaves the field
// empty and cuts nothing (the time's cut still drops one character). notes is the rest
// of the line, enclosing quotes included.
struct DeviceLine
{
    QStringView code;
    QStringView date;
    QStringView time;
    QStringView type;
    QStringView notes;
};

DeviceLine SplitDeviceLine(QStringView line);
