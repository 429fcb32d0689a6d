#pragma once
// Characters of the lesson font that problem texts are built with, and raised digits: a choice
// text such as "x" + RaisedDigits(12) prints as x to the 12th (ExponentCharsToCarets turns the
// raised characters into the caret markup the boxes print).

#include <QChar>
#include <QString>

namespace kit
{

inline const QString kTimesDot = QString(QChar(248)); // the multiplication dot
inline const QString kBullet = QString(QChar(253));   // the bullet of explanations
inline const QString kRaisedMinus = QString(QChar(130));

// The raised digits (codes 143 to 152) of a whole number from 0 up.
QString RaisedDigits(int value);

} // namespace kit
