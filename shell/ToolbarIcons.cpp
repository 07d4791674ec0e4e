#include "ToolbarIcons.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The pictures live in the shell library's resources; a static library only
// keeps them when something refers to them. Must stand outside any namespace.
static void initToolbarResources()
{
    Q_INIT_RESOURCE(toolbar);
}

namespace toolbaricons {

namespace {

// Renders one SVG at the size asked for; a disabled button gets it faded.
class SvgIconEngine final : public QIconEngine {
public:
    explicit SvgIconEngine(QByteArray svg) : m_svg(std::move(svg)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QSvgRenderer renderer(m_svg);
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        renderer.render(painter, QRectF(rect));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap out(size);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return out;
    }

    QIconEngine* clone() const override { return new SvgIconEngine(m_svg); }

private:
    QByteArray m_svg;
};

struct Picture {
    const char* key;
    const char* file;
};
constexpr Picture kPictures[] = {
    {"银行", "bank"},          {"卡号", "card"},           {"日期", "date"},
    {"帐单日", "billingday"},  {"还款日", "dueday"},       {"关闭", "close"},
    {"剪切", "cut"},           {"复制", "copy"},           {"粘贴", "paste"},
    {"新消费", "newspending"}, {"新还款", "newrepayment"}, {"看帐单", "statements"},
    {"新卡片", "newcard"},
};

}  // namespace

QIcon forKey(const QString& key)
{
    initToolbarResources();
    for (const Picture& p : kPictures) {
        if (key != QString::fromUtf8(p.key))
            continue;
        QFile file(QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(p.file)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QIcon(new SvgIconEngine(file.readAll()));
    }
    return {};
}

}  // namespace toolbaricons
