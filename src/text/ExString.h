#pragma once

#include <QString>

// The characters 0 to 9 of Text, in order; every other character, other scripts' digits and
// full-width digits included, is dropped.
QString DigitsOnly(const QString& Text);

// Text with the ASCII letters a to z turned into A to Z and every other character unchanged:
// the form in which contents reach the classifier, whose markers are all upper case.
QString UpperCaseAscii(const QString& Text);

// Text without the characters up to U+0020 (blanks and control characters) at either end.
QString TrimControls(const QString& Text);

// Text from a page as a pane shows it: each line break (CR LF, CR, LF, U+2028, U+2029) becomes
// one blank, and a text longer than MaxLength characters is cut to MaxLength, its last
// character "…". Only the part that is kept is read, so a page cannot make a pane line cost
// more than MaxLength, however long the text it gives.
QString ShortenForPane(const QString& Text, qsizetype MaxLength);
