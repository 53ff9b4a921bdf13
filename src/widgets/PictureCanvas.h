#pragma once
// A picture drawn at its own size from the top left, or centred, or
// stretched over the whole area; with stretchOnClick a click toggles the
// stretching.

#include <QImage>
#include <QWidget>

namespace lv::app {

class PictureCanvas : public QWidget {
public:
    explicit PictureCanvas(QWidget* parent);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    void setCentred(bool on);
    void setStretched(bool on);
    bool stretched() const { return m_stretched; }
    void setStretchOnClick(bool on) { m_stretchOnClick = on; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    bool m_centred = false;
    bool m_stretched = false;
    bool m_stretchOnClick = false;
};

} // namespace lv::app
