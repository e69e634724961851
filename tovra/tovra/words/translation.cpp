/*
 * Loads the program's Qt translations from resources and keeps at most one installed at a time. A
 * function-local static owns that installed translator. use_language replaces it, and early_local
 * uses a separate translator for the system locale, loaded once at its first call.
 */
#include "tovra/words/translation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>

namespace tovra::words {

namespace {

constexpr const char* folder = ":/i18n";
constexpr const char* file_prefix = "tovra";

// Owns the installed translator, which must stay alive for as long as Qt holds it.
std::unique_ptr<QTranslator>& installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

// The translation for the locale's interface languages, or nothing.
std::unique_ptr<QTranslator> translation_for(const QLocale& locale) {
  auto translator = std::make_unique<QTranslator>();
  // "tovra_de_DE", "tovra_de", ... for each interface language in turn.
  if (!translator->load(locale, QString::fromUtf8(file_prefix), QStringLiteral("_"), QString::fromUtf8(folder))) {
    return nullptr;
  }
  return translator;
}

}  // namespace

QString qlocal(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

std::string local(const char* context, const char* source) { return qlocal(context, source).toStdString(); }

QString early_local(const char* context, const char* source) {
  // Loaded once, at the first call, for the locale at that time; later calls of use_language do
  // not affect it.
  static const std::unique_ptr<QTranslator> translator = translation_for(QLocale::system());
  QString text = translator ? translator->translate(context, source) : QString();
  // An empty result, from a missing translation or entry, falls back to the UTF-8 source.
  return text.isEmpty() ? QString::fromUtf8(source) : text;
}

std::string fill(const QString& text, const std::string& argument) {
  return text.arg(QString::fromStdString(argument)).toStdString();
}

bool use_language(const QLocale& locale) {
  auto& current = installed();
  // The old translator is removed before the new one is loaded, so a failure leaves no translation
  // at all.
  if (current) {
    QCoreApplication::removeTranslator(current.get());
    current.reset();
  }
  auto translator = translation_for(locale);
  // On failure the unique_ptr deletes the unused translator.
  if (!translator || !QCoreApplication::installTranslator(translator.get())) return false;
  current = std::move(translator);
  return true;
}

}  // namespace tovra::words
