#pragma once
// The goods item's picture record "pictovar" (a detail of the shared goods
// view "Tovar"): its image read from a file, its size line, and the goods
// name put into empty short descriptions.
//
// Invariants:
//  1. Only a file Qt's image readers can read becomes the stored picture;
//     anything else is refused with a message and the stored one stays.
//  2. An item has at most the picture record it had, or one made for it
//     when it had none.
//  3. "Загрузить все наименования" is one transaction: it fills every
//     empty description or, on a failure, none.

#include "stock/Operation.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

namespace lv::stock {

inline constexpr int kPicturesRight = 131;

// The right to the pictures, its refusal said: asked before the picture
// window opens; each change below checks it again.
bool admitPictures(store::rules::RuleContext& ctx);

// "Размер картинки 640х480 pixel".
QString pictureSizeText(QSize size);
// The size of stored picture bytes; invalid when they are no readable image.
QSize pictureSize(const QByteArray& bytes);

// The bytes of the picture file `path` as the file holds them, when they
// read as a whole image (JPEG, PNG and the other formats Qt reads); none
// otherwise, the reason said as an error captioned "Сообщение" and ended by
// `unchanged` ("Картинка товара не изменена.").
std::optional<QByteArray> readPictureFile(platform::Prompt& prompt, const QString& path, const QString& unchanged);

// Reads `path` into the picture of the current goods item (its picture
// record is made when it has none) and stores it. False when refused.
// Each of these is refused, with nothing written, without the pictures' right.
bool loadPictureFile(store::rules::RuleContext& ctx, const QString& path);

// "Загрузить текущее наименование": the current item's picture record gets
// the goods name as its description when that is empty after trimming.
OperationResult loadCurrentName(store::rules::RuleContext& ctx);
// "Загрузить все наименования": the same for every item from the first.
OperationResult loadAllNames(store::rules::RuleContext& ctx, platform::Progress* progress = nullptr);

} // namespace lv::stock
