// Value formatting: the fixed-width fields of the flat file and the SQL
// literals of the staging inserts (the folder paths are in Vyk6Lib/Format.h). Pure functions of
// their arguments; in the examples a text is shown between « and », blanks included.
#pragma once

#include <QString>

#include "Vyk6Lib/Format.h"

namespace vyk6 {

// Left-justified in exactly `width` characters: cut on the right, or filled
// with blanks. Never trims.
//   FmtTexto("AB", 5) == «AB   »;  FmtTexto("ABCDEFG", 5) == «ABCDE»
QString FmtTexto(const QString& text, int width);

// Right-justified in `width` characters, filled on the left with `fill`: a
// blank text gives `width` fill characters; otherwise the first `width`
// characters of the untrimmed text behind at most 30 fill characters.
//   FmtNumero("123", 7, '0') == «0000123»;  FmtNumero("12345678", 5, '0') == «12345»
//   FmtNumero("1 ", 4, '0') == «001 »
QString FmtNumero(const QString& text, int width, QChar fill = u'0');

// The text trimmed, cut to at most `maximum` characters.
//   CortaTexto("  Hola  ", 3) == «Hol»
QString CortaTexto(const QString& text, int maximum);

// The text itself (untrimmed) when it reads as a number, else "0".
//   NumeroOCero(" 7 ") == « 7 »;  NumeroOCero("x1") == «0»
QString NumeroOCero(const QString& text);

// The first comma (only the first) becomes a point.
//   PuntoDecimal("1234,5") == «1234.5»;  PuntoDecimal("1,2,3") == «1.2,3»
QString PuntoDecimal(const QString& text);

// An SQL text literal: the text trimmed (and cut to `maximum` when it is
// above 0) between apostrophes, an apostrophe inside doubled and a NUL
// character (which no statement's text can carry) made a blank.
//   SqlCadena(" ABC ", 0) == «'ABC'»;  SqlCadena("D'Ávila", 0) == «'D''Ávila'»
QString SqlCadena(const QString& text, int maximum);
// The text SqlCadena(text, 0) stands for, to be bound in its place: trimmed,
// a NUL made a blank.
QString KeyValue(const QString& text);

// An SQL date literal 'yyyymmdd', or 'yyyymmdd hh:mm:ss' when the text holds
// ":", "a", "A", "p" or "P"; the word Null for a blank text, "NULL" or a text
// that is no date.
//   SqlFecha("31/12/2078") == «'20781231'»;  SqlFecha("abc") == «Null»
QString SqlFecha(const QString& text);

}  // namespace vyk6
