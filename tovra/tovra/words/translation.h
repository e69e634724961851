#pragma once
// The program's texts in the user's language, through Qt's translation system. The
// translations (tovra_de.qm, tovra_fr.qm) are made by lrelease from tovra/translations/
// at build time and travel inside the program as resources (:/i18n/). A text is looked
// up by its context and its English source; without a translation the English source
// is the text. lupdate finds the calls of `local` and `qlocal` as it finds
// QCoreApplication::translate (tovra/CMakeLists.txt names them).
#include <QLocale>
#include <QString>
#include <string>

namespace tovra::words {

// The source's text in the installed translation, or the source itself.
QString qlocal(const char* context, const char* source);
std::string local(const char* context, const char* source);
// The text with its "%1" replaced by `argument`: fill(qlocal(context, "Quit %1"), name).
std::string fill(const QString& text, const std::string& argument);

// The source's text in the user's language before the QCoreApplication exists (the
// command line's answers): looked up in the translation that use_language would install
// for QLocale::system(), else the source itself.
QString early_local(const char* context, const char* source);

// Installs the program's translation for the first of the locale's interface languages
// that has one (QLocale::system() follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG), in
// place of the one installed before. Returns false, and leaves the program in English,
// when none has one (English, "C", or a language without a translation). Needs the
// QCoreApplication.
bool use_language(const QLocale& locale = QLocale::system());

}  // namespace tovra::words
