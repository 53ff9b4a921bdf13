// The firm's details beyond its boxes: the consignor chosen among the
// clients, the logo and the warranty card's picture read from files (only
// a whole picture is taken, into the one record the firm has), and the
// texts of bills and of the warranty card.

#include "RulesFixture.h"
#include "ScriptedFirmQuestions.h"

#include "firm/FirmDetails.h"
#include "store/RecordByCode.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace lv;
using store::Db;
using R = store::keys::Rekviz;

namespace {

// Builds FirmDetails over RulesFixture's context and the scripted firm questions. It adds two
// firms to REKVIZ and keeps their codes in order of insertion.
class FirmDetailsTest : public test::RulesFixture {
protected:
    void SetUp() override
    {
        RulesFixture::SetUp();
        // Created after RulesFixture::SetUp, because it needs ctx.
        details = std::make_unique<firm::FirmDetails>(*ctx, firmQuestions);
        store::View& firms = dm->view(DmView::REKVIZ);
        for (const char* name : {"ООО «Первая»", "ООО «Вторая»"}) {
            firms.append();
            firms.setValue(R::NAME, QString::fromUtf8(name));
            firms.post();
            codes.push_back(firms.asInt(R::KOD));
        }
    }

    // A picture file of one colour; its bytes.
    QByteArray picture(const QString& file, Qt::GlobalColor colour)
    {
        // Saves a 6×4 image of one colour in the format QImage picks from the file's suffix. It
        // returns the file's bytes so stored pictures can be compared byte for byte.
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(data.filePath(file)));
        QFile f(data.filePath(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Counts the records of table whose firmField equals firm, through the fixture's count with a
    // condition text.
    int recordsOf(store::TableKey table, const char* firmField, qint64 firm)
    {
        return count(table.db, QString(table.name()).toLatin1().constData(),
                     QStringLiteral("%1 = %2").arg(QLatin1String(firmField)).arg(firm));
    }

    test::ScriptedFirmQuestions firmQuestions;
    std::unique_ptr<firm::FirmDetails> details;
    std::vector<qint64> codes;
};

TEST_F(FirmDetailsTest, TheConsignorChosenAmongTheClientsIsStoredAndACancelKeepsIt)
{
    const qint64 firm = codes[0];
    // The first question is asked with the current consignor 0 and answered 9001. The second is
    // asked with 9001 and cancelled, which is the sequence asked() checks.
    firmQuestions.clients.answer(9001);
    EXPECT_TRUE(details->chooseConsignor(firm));
    firmQuestions.clients.cancel();
    EXPECT_FALSE(details->chooseConsignor(firm));
    EXPECT_EQ(firmQuestions.clients.asked(), (std::vector<qint64>{0, 9001}));
    // After the cancel the first firm keeps 9001, and the second firm was never touched.
    EXPECT_EQ(store::RecordByCode(store, R::table, R::KOD, firm).view.asInt(R::Kod_GruzOut), 9001);
    EXPECT_EQ(store::RecordByCode(store, R::table, R::KOD, codes[1]).view.asInt(R::Kod_GruzOut), 0);
}

TEST_F(FirmDetailsTest, APictureFileGoesIntoTheFirmsOneRecordAndAnythingElseIsRefused)
{
    const qint64 firm = codes[1];
    const QByteArray red = picture(QStringLiteral("red.png"), Qt::red);
    const QByteArray blue = picture(QStringLiteral("blue.png"), Qt::blue);
    // Has a picture suffix but text content, so only reading it as an image can reject it.
    QFile text(data.filePath(QStringLiteral("note.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    // The same checks run for the logo, kept in Pict under Kod_Prodavca, and for the warranty
    // card's picture, kept in Garant under KodFirm.
    struct Picture {
        const char* what;
        std::function<bool(const QString&)> load;
        std::function<QByteArray()> stored;
        std::function<int()> records;
    };
    const Picture pictures[] = {
        {"logo", [&](const QString& path) { return details->loadLogo(firm, path); }, [&] { return details->logo(firm); },
         [&] { return recordsOf(store::keys::Pict::table, "Kod_Prodavca", firm); }},
        {"warranty", [&](const QString& path) { return details->loadWarrantyPicture(firm, path); },
         [&] { return details->warranty(firm).picture; }, [&] { return recordsOf(store::keys::Garant::table, "KodFirm", firm); }},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.what);
        prompt.shown.clear();
        // Two loads in a row must leave one record that holds the later file's bytes.
        EXPECT_TRUE(p.load(data.filePath(QStringLiteral("red.png"))));
        EXPECT_TRUE(p.load(data.filePath(QStringLiteral("blue.png"))));
        EXPECT_EQ(p.stored(), blue);
        EXPECT_EQ(p.records(), 1);
        // The text file and the missing file are each refused with one error, two in all, and the
        // stored blue picture stays.
        EXPECT_FALSE(p.load(data.filePath(QStringLiteral("note.png"))));
        EXPECT_FALSE(p.load(data.filePath(QStringLiteral("missing.png"))));
        EXPECT_EQ(prompt.of("error").size(), 2);
        EXPECT_EQ(p.stored(), blue);
    }
    // The other firm has none.
    EXPECT_TRUE(details->logo(codes[0]).isEmpty());
    EXPECT_TRUE(details->warranty(codes[0]).picture.isEmpty());
    // Confirms that the two files differ, so the check that the blue picture is stored can tell
    // them apart.
    EXPECT_NE(red, blue);
}

TEST_F(FirmDetailsTest, TheBillTextAndTheWarrantyTextsAreTheFirmsOwn)
{
    EXPECT_TRUE(details->setBillText(codes[0], QStringLiteral("Оплата в течение 5 банковских дней.")));
    const firm::WarrantyTexts texts{QStringLiteral("ГАРАНТИЙНЫЙ ТАЛОН"), QStringLiteral("на товар"), QStringLiteral("Срок гарантии 12 месяцев"),
                                    QStringLiteral("Подпись продавца")};
    // Set twice, which must still leave one Garant record for the firm.
    EXPECT_TRUE(details->setWarrantyTexts(codes[0], texts));
    EXPECT_TRUE(details->setWarrantyTexts(codes[0], texts));
    EXPECT_EQ(details->billText(codes[0]), QStringLiteral("Оплата в течение 5 банковских дней."));
    EXPECT_EQ(details->warranty(codes[0]).texts, texts);
    EXPECT_EQ(recordsOf(store::keys::Garant::table, "KodFirm", codes[0]), 1);
    // The second firm was given nothing, so it reads an empty bill text and default warranty
    // texts.
    EXPECT_TRUE(details->billText(codes[1]).isEmpty());
    EXPECT_EQ(details->warranty(codes[1]).texts, firm::WarrantyTexts{});
}

} // namespace
