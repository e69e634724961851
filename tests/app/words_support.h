#pragma once
// What the language tests read: the translation sources (tovra/translations/*.ts) as
// catalogues of the texts each language may show, every visible text of a widget tree,
// and a paint device that keeps the texts painted on it.
#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <string>
#include <vector>

namespace tovra_test {

struct Message {
  QString context, source, translation;
  bool finished = false;  // no "unfinished", "vanished" or "obsolete" mark
};

// The messages of tovra/translations/tovra_<language>.ts; empty when it cannot be read.
inline std::vector<Message> read_messages(const std::string& language) {
  QFile file(QStringLiteral(TOVRA_TRANSLATIONS_DIR "/tovra_") + QString::fromStdString(language) +
             QStringLiteral(".ts"));
  std::vector<Message> messages;
  if (!file.open(QIODevice::ReadOnly)) return messages;
  QXmlStreamReader xml(&file);
  QString context;
  Message message;
  while (!xml.atEnd()) {
    if (!xml.readNextStartElement()) continue;
    if (xml.name() == QStringLiteral("name")) context = xml.readElementText();
    if (xml.name() == QStringLiteral("message")) message = Message{context, {}, {}, false};
    if (xml.name() == QStringLiteral("source")) message.source = xml.readElementText();
    if (xml.name() == QStringLiteral("translation")) {
      message.finished = xml.attributes().value(QStringLiteral("type")).isEmpty();
      message.translation = xml.readElementText();
      messages.push_back(message);
    }
  }
  return messages;
}

// The texts a language may show: the sources ("en") or that language's translations,
// where "%1" stands for any text.
class Catalogue {
 public:
  explicit Catalogue(const std::string& language) {
    for (const Message& m : read_messages(language == "en" ? "de" : language)) {
      const QString text = language == "en" ? m.source : m.translation;
      QStringList parts = text.split(QStringLiteral("%1"));
      for (QString& part : parts) part = QRegularExpression::escape(part);
      patterns_.emplace_back(QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".+"))));
    }
  }
  bool holds(const QString& text) const {
    for (const auto& pattern : patterns_) {
      if (pattern.match(text).hasMatch()) return true;
    }
    return false;
  }
  bool empty() const { return patterns_.empty(); }

 private:
  std::vector<QRegularExpression> patterns_;
};

// A text made only of icon-font glyphs (the Private Use Area) says nothing in a language.
inline bool glyphs_only(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0xE000 || c.unicode() > 0xF8FF) return false;
  }
  return true;
}

// Every text a user can read in the shown part of a widget tree: labels, button faces
// and tooltips.
inline QStringList visible_texts(QWidget* root) {
  QStringList texts;
  const auto add = [&](const QString& text) {
    if (!text.isEmpty() && !glyphs_only(text)) texts << text;
  };
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root)) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) add(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text());
    add(w->toolTip());
  }
  return texts;
}

// A paint device that keeps every text drawn on it and draws nothing else.
class TextRecorder final : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &engine_; }
  QStringList texts() const { return engine_.texts; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return 460;
      case PdmHeight: return 307;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmNumColors: return 1 << 24;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 1;
    }
  }

 private:
  class Engine final : public QPaintEngine {
   public:
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }
    QStringList texts;
  };
  mutable Engine engine_;
};

}  // namespace tovra_test
