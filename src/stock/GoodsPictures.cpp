/*
 * Maintains the picture record of the current goods item. It loads an image file into that record,
 * measures stored image bytes, and copies goods names into empty descriptions. Writes go through
 * storePicture, which appends a record when the picture view shows none and otherwise edits the
 * one shown, then posts. Single-item changes use the shared picture view. The all-items run walks
 * the goods view with a separate picture view ranged to each goods code, then relocates the goods
 * view and refreshes the shared picture view.
 */
#include "stock/GoodsPictures.h"

#include "stock/StockKeys.h"
#include "store/StoreError.h"
#include "store/View.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

using lv::store::DmView;

namespace lv::stock {

using store::View;
using store::ViewState;
using Goods = keys::Goods;

namespace {

const QString kPict = QStringLiteral("Pict");
const QString kDescription = QStringLiteral("PS");
const QString kGoodsCode = QStringLiteral("Kod_Tovara");

View& goodsView(store::rules::RuleContext& ctx) { return ctx.dm.view(DmView::Tovar); }
View& pictureView(store::rules::RuleContext& ctx) { return ctx.dm.view(DmView::pictovar); }

// True while the view holds an unposted edit or insert; storePicture then writes into that buffer
// instead of starting another.
bool pendingPictures(View& v) { return v.state() == ViewState::Edit || v.state() == ViewState::Insert; }

// Puts `set` into the picture record `pictures` stands on, or into a new
// one when it shows none, and stores it. A pending edit goes along; a
// refused store leaves the record being edited, so nothing typed is lost.
void storePicture(View& pictures, const std::function<void(View&)>& set)
{
    if (!pendingPictures(pictures)) {
        if (pictures.isEmpty())
            pictures.append();
        else
            pictures.edit();
    }
    set(pictures);
    pictures.post();
}

// The description of the picture record `pictures` stands on, or of a new
// one, becomes `name` when it is empty. True when something was stored.
bool fillDescription(View& pictures, const QString& name)
{
    // A description that is blank after trimming counts as empty; any other text is kept, and
    // false is returned without writing.
    if (!pictures.isEmpty() && !pictures.asString(kDescription).trimmed().isEmpty()) return false;
    storePicture(pictures, [&](View& v) { v.setValue(kDescription, name); });
    return true;
}

} // namespace

QString pictureSizeText(QSize size)
{
    return QStringLiteral("Размер картинки ") + QString::number(size.width()) + QStringLiteral("х") +
           QString::number(size.height()) + QStringLiteral(" pixel");
}

QSize pictureSize(const QByteArray& bytes)
{
    // QBuffer needs a modifiable array, hence the copy. An image whose format cannot be read gives
    // an invalid QSize.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() ? reader.size() : QSize();
}

std::optional<QByteArray> readPictureFile(platform::Prompt& prompt, const QString& path, const QString& unchanged)
{
    const QString caption = QStringLiteral("Сообщение");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompt.error(caption, QStringLiteral("Не удалось открыть файл «%1»: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // The bytes are kept as the file has them; they are stored only when
    // they read as a whole image.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // read() decodes the image rather than only its header, and a null result refuses the file. On
    // success the file's own bytes are returned, not a re-encoded image.
    if (reader.read().isNull()) {
        prompt.error(caption, QStringLiteral("Файл «%1» не читается как картинка (JPEG или PNG): %2.\n%3")
                                  .arg(QFileInfo(path).fileName(), reader.errorString(), unchanged));
        return std::nullopt;
    }
    return bytes;
}

bool admitPictures(store::rules::RuleContext& ctx)
{
    return ctx.checkModule(kPicturesRight);
}

bool loadPictureFile(store::rules::RuleContext& ctx, const QString& path)
{
    if (!admitPictures(ctx)) return false;
    const QString caption = QStringLiteral("Сообщение");
    View& goods = goodsView(ctx);
    // An empty goods view, or an item still being inserted, is refused with a message before the
    // file is read.
    if (goods.isEmpty() || goods.state() == ViewState::Insert) {
        ctx.prompt.inform(caption, QStringLiteral("Выберите товар!"));
        return false;
    }
    const std::optional<QByteArray> bytes = readPictureFile(ctx.prompt, path, QStringLiteral("Картинка товара не изменена."));
    if (!bytes) return false;
    View& pictures = pictureView(ctx);
    try {
        // Only the store's platform errors are caught and shown; the picture record stays in edit
        // as storePicture leaves it.
        storePicture(pictures, [&](View& v) { v.setValue(kPict, *bytes); });
        return true;
    } catch (const platform::Error& e) {
        ctx.prompt.error(caption, e.message());
        return false;
    }
}

OperationResult loadCurrentName(store::rules::RuleContext& ctx)
{
    OperationResult r;
    if (!admitPictures(ctx)) return r;
    View& goods = goodsView(ctx);
    if (goods.isEmpty() || goods.state() == ViewState::Insert) return r;
    const QString name = goods.asString(Goods::Name);
    bool changed = false;
    // The description is filled inside one transaction; when that does not complete, a pending
    // picture edit is cancelled so the shared view is not left in edit.
    r.done = atomically(ctx, [&] { changed = fillDescription(pictureView(ctx), name); });
    if (!r.done) {
        View& pictures = pictureView(ctx);
        if (pendingPictures(pictures)) pictures.cancel();
    }
    // On success exactly one of changed and skipped is 1; both stay 0 when the transaction failed.
    r.changed = r.done && changed ? 1 : 0;
    r.skipped = r.done && !changed ? 1 : 0;
    return r;
}

OperationResult loadAllNames(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    OperationResult r;
    if (!admitPictures(ctx)) return r;
    View& goods = goodsView(ctx);
    const qint64 current = goods.isEmpty() ? 0 : goods.asInt(Goods::Kod);
    // A separate view on the picture table, ordered by goods code, so that setRange below limits
    // it to one item's records without moving the shared picture view.
    View pictures(ctx.dm.store(), store::Db::Basa, QStringLiteral("PICTOVAR"));
    pictures.setIndexName(QStringLiteral("kodtovar"));
    OperationResult counted;
    r.done = atomically(ctx, [&] {
        // Counts are reset at the start of the body, so they hold only what its latest run made.
        counted = {};
        walkApart(goods, progress, QStringLiteral("Наименования в описания картинок"), [&](View& item) {
            const qint64 code = item.asInt(Goods::Kod);
            pictures.setRange({code}, {code});
            if (!pictures.isOpen()) pictures.open();
            // The hook is replaced for each item, so a record appended by fillDescription gets
            // this item's goods code.
            pictures.hooks.onNewRecord = [code](View& v) { v.setValue(kGoodsCode, code); };
            if (fillDescription(pictures, item.asString(Goods::Name)))
                ++counted.changed;
            else
                ++counted.skipped;
        });
    });
    // A record left pending by a failed post is cancelled; counts are reported only when the
    // transaction completed.
    if (pendingPictures(pictures)) pictures.cancel();
    if (r.done) {
        r.changed = counted.changed;
        r.skipped = counted.skipped;
    }
    // Back on the item the person stood on, its picture record read anew.
    if (current > 0) goods.locate(Goods::Kod, current);
    pictureView(ctx).refresh();
    return r;
}

} // namespace lv::stock
