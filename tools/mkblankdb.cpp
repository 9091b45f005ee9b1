// Builds the blank collection database that the program carries as the template of every new
// collection file: the schema and the seeded mints come from SQL, their logos are drawn here.
//
//   lw_mkblankdb <data folder> <output file>
//
// The data folder holds schema.sql, mints.sql and counters.sql (run in that order) and
// logos.tsv. The same inputs always give the same bytes, so the embedded file only changes
// when its sources do.

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace {

// Every failure in this tool goes through here and ends in main's catch block. Because it never
// returns, functions such as glyphStrokes can end with a call to it and no return value.
[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

// ---------------------------------------------------------------------------------------------
// Logos

// A stroke alphabet on a grid 4 wide and 6 high (y downwards). Drawing the initials with our own
// strokes keeps the logos free of installed fonts, so every machine draws the same pixels.
// Polylines are separated by '|', their points by spaces.
struct Glyph {
    char ch;
    std::string_view strokes;
};

// Only capitals A to Z and digits 0 to 9 have an entry. As an example of the notation, 'T' is "0,0
// 4,0|2,0 2,6": a bar across the top, then a separate stem from its middle to the bottom.
constexpr Glyph kGlyphs[] = {
    {'A', "0,6 0,2 2,0 4,2 4,6|0,4 4,4"},
    {'B', "0,0 3,0 4,1 4,2 3,3 0,3|3,3 4,4 4,5 3,6 0,6 0,0"},
    {'C', "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5"},
    {'D', "0,0 3,0 4,1 4,5 3,6 0,6 0,0"},
    {'E', "4,0 0,0 0,6 4,6|0,3 3,3"},
    {'F', "4,0 0,0 0,6|0,3 3,3"},
    {'G', "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3 2,3"},
    {'H', "0,0 0,6|4,0 4,6|0,3 4,3"},
    {'I', "1,0 3,0|2,0 2,6|1,6 3,6"},
    {'J', "4,0 4,5 3,6 1,6 0,5"},
    {'K', "0,0 0,6|4,0 0,4|1,3 4,6"},
    {'L', "0,0 0,6 4,6"},
    {'M', "0,6 0,0 2,3 4,0 4,6"},
    {'N', "0,6 0,0 4,6 4,0"},
    {'O', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0"},
    {'P', "0,6 0,0 3,0 4,1 4,2 3,3 0,3"},
    {'Q', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|2,4 4,6"},
    {'R', "0,6 0,0 3,0 4,1 4,2 3,3 0,3|2,3 4,6"},
    {'S', "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5"},
    {'T', "0,0 4,0|2,0 2,6"},
    {'U', "0,0 0,5 1,6 3,6 4,5 4,0"},
    {'V', "0,0 2,6 4,0"},
    {'W', "0,0 1,6 2,3 3,6 4,0"},
    {'X', "0,0 4,6|4,0 0,6"},
    {'Y', "0,0 2,3 4,0|2,3 2,6"},
    {'Z', "0,0 4,0 0,6 4,6"},
    {'0', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|3,1 1,5"},
    {'1', "1,1 2,0 2,6|1,6 3,6"},
    {'2', "0,1 1,0 3,0 4,1 4,2 0,6 4,6"},
    {'3', "0,1 1,0 3,0 4,1 4,2 3,3 1,3|3,3 4,4 4,5 3,6 1,6 0,5"},
    {'4', "3,6 3,0 0,4 4,4"},
    {'5', "4,0 0,0 0,3 3,3 4,4 4,5 3,6 0,6"},
    {'6', "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,4 3,3 0,3"},
    {'7', "0,0 4,0 1,6"},
    {'8', "1,3 0,2 0,1 1,0 3,0 4,1 4,2 3,3 1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3"},
    {'9', "4,3 1,3 0,2 0,1 1,0 3,0 4,1 4,5 3,6 1,6 0,5"},
};

constexpr double kGlyphWidth = 4;
constexpr double kGlyphHeight = 6;
// Pen strokes reach 0.45 units past the grid on each side (see drawInitials), so two full-width
// letters show about 1.1 units of clear space between them.
constexpr double kGlyphGap = 2;

// There is no fallback shape: a lower-case letter, a space or punctuation in the initials stops
// the build.
std::string_view glyphStrokes(QChar ch) {
    for (const Glyph& g : kGlyphs)
        if (QLatin1Char(g.ch) == ch)
            return g.strokes;
    fail(QStringLiteral("no stroke glyph for '%1'").arg(ch));
}

// Adds the initials to path in grid units, starting at the origin.
void addStrokes(QPainterPath& path, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each letter advances by width plus gap, 6 units, so the third one starts at x = 12.
        const double x0 = double(i) * (kGlyphWidth + kGlyphGap);
        const QString strokes = QString::fromLatin1(glyphStrokes(text.at(i)));
        for (const QString& line : strokes.split(QLatin1Char('|'))) {
            const QStringList points = line.split(QLatin1Char(' '));
            for (qsizetype k = 0; k < points.size(); ++k) {
                const QStringList xy = points.at(k).split(QLatin1Char(','));
                const QPointF p(x0 + xy.at(0).toDouble(), xy.at(1).toDouble());
                // The first point of each polyline only moves the pen. Without this, the end of
                // one stroke would be joined to the start of the next.
                if (k == 0)
                    path.moveTo(p);
                else
                    path.lineTo(p);
            }
        }
    }
}

// One data row of logos.tsv, already validated by readLogos. The id is the key of the tblMints row
// that receives the picture.
struct LogoSpec {
    int id = 0;
    QByteArray format; // "png" or "jpeg"
    bool bar = false;  // a bullion bar instead of a coin
    QString initials;
    // field fills the body, ring colours the inner border and the beads of a coin, and ink strokes
    // the initials.
    QColor field, ring, ink;
};

// The drawing functions also use fixed pixel offsets, such as the bead radius and the top of the
// bar, so changing this size alone would put the parts out of proportion.
constexpr int kLogoSize = 128;

// Centres the initials in box, as large as the box allows.
void drawInitials(QPainter& p, const LogoSpec& s, const QRectF& box) {
    const double n = double(s.initials.size());
    // There is one gap fewer than there are letters: three letters take 3 * 4 + 2 * 2 = 16 units.
    // The text must not be empty, which readLogos ensures.
    const double widthUnits = n * kGlyphWidth + (n - 1) * kGlyphGap;
    // The tighter direction decides the scale. Three letters in the 68 x 36 coin box give min(68 /
    // 16, 36 / 6) = 4.25 pixels per unit, limited by width; a single letter gives min(17, 6) = 6,
    // limited by height.
    const double unit = std::min(box.width() / widthUnits, box.height() / kGlyphHeight);
    QPainterPath path;
    addStrokes(path, s.initials);
    p.save();
    // Translating before scaling keeps this offset in pixels. Subtracting half the drawn size
    // leaves equal slack on opposite sides of the box.
    p.translate(box.center().x() - widthUnits * unit / 2, box.center().y() - kGlyphHeight * unit / 2);
    p.scale(unit, unit);
    // The pen width is in grid units and grows with the scale, so strokes keep their weight
    // relative to the letters: 0.9 units at scale 4.25 is about 3.8 pixels.
    p.setPen(QPen(s.ink, 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With a brush set, drawPath would also fill the open strokes as if they were closed shapes.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

QBrush fieldBrush(const LogoSpec& s, const QRectF& r) {
    if (s.format != "jpeg")
        return s.field;
    // The JPEG logos are shaded like a struck medal; flat colours stay PNG.
    QRadialGradient g(r.left() + r.width() * 0.35, r.top() + r.height() * 0.3, r.width() * 0.75);
    // The highlight sits up and left of the centre. For the 124-pixel coin disc it lies at (45.4,
    // 39.2) with radius 93, so the plain field colour is reached about 56 pixels out and the
    // darkest shade at 93.
    g.setColorAt(0, s.field.lighter(145));
    g.setColorAt(0.6, s.field);
    g.setColorAt(1, s.field.darker(135));
    return g;
}

void drawCoin(QPainter& p, const LogoSpec& s) {
    const QRectF disc(2, 2, kLogoSize - 4, kLogoSize - 4);
    const QPointF c = disc.center();
    p.setPen(Qt::NoPen);
    p.setBrush(fieldBrush(s, disc));
    p.drawEllipse(disc);
    p.setPen(QPen(s.ring, 6));
    p.setBrush(Qt::NoBrush);
    // The pen straddles the outline: at radius 56 and 6 pixels wide it covers radii 53 to 59,
    // leaving a thin edge of field colour out to 62.
    p.drawEllipse(disc.adjusted(6, 6, -6, -6));
    // A beaded border inside the rim, as on many struck pieces.
    p.setPen(Qt::NoPen);
    p.setBrush(s.ring);
    constexpr int beads = 40;
    for (int i = 0; i < beads; ++i) {
        const double a = 2 * M_PI * i / beads;
        // Bead centres lie on radius 48, about 7.5 pixels apart. The beads reach out to 49.6,
        // which keeps them clear of the ring that begins at 53.
        p.drawEllipse(QPointF(c.x() + 48 * std::cos(a), c.y() + 48 * std::sin(a)), 1.6, 1.6);
    }
    // The corners of this box are about 38.5 pixels from the centre, inside the beads' inner edge
    // at 46.4, so wide initials do not run into the border.
    drawInitials(p, s, QRectF(c.x() - 34, c.y() - 18, 68, 36));
}

void drawBar(QPainter& p, const LogoSpec& s) {
    const QRectF bar(4, 26, kLogoSize - 8, 76);
    p.setPen(Qt::NoPen);
    p.setBrush(fieldBrush(s, bar));
    p.drawRoundedRect(bar, 12, 12);
    p.setPen(QPen(s.ring, 5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(bar.adjusted(6, 6, -6, -6), 8, 8);
    // The insets leave a box 84 x 34 pixels, clear of the ring on all four sides.
    drawInitials(p, s, bar.adjusted(18, 21, -18, -21));
}

QByteArray drawLogo(const LogoSpec& s) {
    const bool jpeg = s.format == "jpeg";
    // JPEG stores no transparency, so those logos are drawn on opaque white, while PNG logos keep
    // a transparent surround.
    QImage img(kLogoSize, kLogoSize, jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    img.fill(jpeg ? Qt::white : Qt::transparent);
    {
        // The inner scope ends the painter before the image is encoded, so that all drawing is
        // finished by then.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        if (s.bar)
            drawBar(p, s);
        else
            drawCoin(p, s);
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, s.format);
    if (jpeg)
        writer.setQuality(90);
    if (!writer.write(img))
        fail(QStringLiteral("logo of mint %1: %2").arg(s.id).arg(writer.errorString()));
    return bytes;
}

QColor parseColour(const QString& text, int line) {
    const QColor c = QColor::fromString(text);
    if (!c.isValid())
        fail(QStringLiteral("logos.tsv:%1: bad colour %2").arg(line).arg(text));
    return c;
}

// Parses and checks the whole table, stopping at the first bad line. The fields are id, format,
// shape, initials, field colour, ring colour and ink colour, separated by tabs.
QList<LogoSpec> readLogos(const QString& path) {
    QList<LogoSpec> specs;
    QSet<int> seen;
    const QList<QByteArray> lines = readFile(path).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trimming also removes the carriage return of Windows line endings, which would otherwise
        // stick to the last colour. It strips trailing tabs too, so a row with an empty last field
        // fails the field count.
        const QString line = QString::fromUtf8(lines.at(i)).trimmed();
        // Blank and comment lines are counted as well, so the number in a message matches what a
        // text editor shows.
        const int lineNo = int(i + 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() != 7)
            fail(QStringLiteral("logos.tsv:%1: expected 7 fields").arg(lineNo));
        LogoSpec s;
        bool ok = false;
        s.id = f.at(0).toInt(&ok);
        // A repeated id would otherwise let the later row silently replace the earlier logo.
        if (!ok || seen.contains(s.id))
            fail(QStringLiteral("logos.tsv:%1: bad or repeated id").arg(lineNo));
        seen.insert(s.id);
        s.format = f.at(1).toLatin1();
        if (s.format != "png" && s.format != "jpeg")
            fail(QStringLiteral("logos.tsv:%1: format must be png or jpeg").arg(lineNo));
        if (f.at(2) != QLatin1String("coin") && f.at(2) != QLatin1String("bar"))
            fail(QStringLiteral("logos.tsv:%1: shape must be coin or bar").arg(lineNo));
        s.bar = f.at(2) == QLatin1String("bar");
        s.initials = f.at(3);
        if (s.initials.isEmpty())
            fail(QStringLiteral("logos.tsv:%1: no initials").arg(lineNo));
        s.field = parseColour(f.at(4), lineNo);
        s.ring = parseColour(f.at(5), lineNo);
        s.ink = parseColour(f.at(6), lineNo);
        specs.append(s);
    }
    return specs;
}

// ---------------------------------------------------------------------------------------------
// Database

class Database {
public:
    explicit Database(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            fail(QStringLiteral("cannot create %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(m_db))));
    }
    // sqlite3_close refuses to close while statements are open, so value and storeLogo finalize
    // theirs before leaving. If an exception ends build inside the transaction, closing rolls it
    // back.
    ~Database() { sqlite3_close(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return m_db; }

    // Runs all statements in sql in turn and stops at the first error. The where text, such as the
    // script's file name, is put before SQLite's message.
    void exec(const QByteArray& sql, const QString& where) {
        char* msg = nullptr;
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
            // The message is copied into a QString first because the next line frees SQLite's
            // buffer.
            const QString text = QString::fromUtf8(msg ? msg : sqlite3_errmsg(m_db));
            sqlite3_free(msg);
            fail(QStringLiteral("%1: %2").arg(where, text));
        }
    }

    // The first column of the first row of a pragma or query, as text.
    QString value(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        QString result;
        if (sqlite3_step(st) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // The column text belongs to the statement, so it must be copied into result before this
        // call. When there is no row, result stays empty.
        sqlite3_finalize(st);
        return result;
    }

    void storeLogo(int id, const QByteArray& bytes) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, "UPDATE tblMints SET Logo = ?1 WHERE ID = ?2", -1, &st, nullptr) !=
            SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_bind_blob(st, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, id);
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        // An UPDATE that matches no row still finishes with SQLITE_DONE, so only the change count
        // reveals an unknown mint id.
        if (sqlite3_changes(m_db) != 1)
            fail(QStringLiteral("logos.tsv names mint %1, which mints.sql does not hold").arg(id));
    }

private:
    sqlite3* m_db = nullptr;
};

void expect(Database& db, const char* pragma, const QString& wanted) {
    const QString got = db.value(pragma);
    if (got.compare(wanted, Qt::CaseInsensitive) != 0)
        fail(QStringLiteral("%1 gives %2, expected %3").arg(QLatin1String(pragma), got, wanted));
}

// Reads four bytes, most significant first, as SQLite stores header numbers: 00 00 10 00 gives
// 4096. The quint8 cast stops bytes above 127 from being sign-extended. The caller must make sure
// that offset + 3 lies within the header.
quint32 headerNumber(const QByteArray& header, int offset) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(header.at(offset + i));
    return v;
}

void build(const QString& dataDir, const QString& tmpPath) {
    // Read before the database is opened, so a mistake in the table stops the run before SQLite
    // creates a file.
    const QList<LogoSpec> logos = readLogos(dataDir + QStringLiteral("/logos.tsv"));

    Database db(tmpPath);
    // Schema format 4 and the rollback journal: what every reader back to 3.7.15 understands.
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_LEGACY_FILE_FORMAT, 0, static_cast<int*>(nullptr));
    // These must come before the first table is written, because page size and encoding are fixed
    // from then on, and outside a transaction, where the journal mode cannot be changed.
    db.exec("PRAGMA page_size = 4096; PRAGMA encoding = 'UTF-8'; PRAGMA auto_vacuum = NONE;"
            " PRAGMA journal_mode = DELETE;",
            QStringLiteral("pragmas"));
    // One transaction spans the scripts and the logos, so the SQL files must not contain BEGIN or
    // COMMIT of their own.
    db.exec("BEGIN;", QStringLiteral("begin"));
    for (const char* name : {"schema.sql", "mints.sql", "counters.sql"}) {
        const QString file = QLatin1String(name);
        db.exec(readFile(dataDir + QLatin1Char('/') + file), file);
    }
    // storeLogo only updates existing rows, so this has to follow mints.sql. A mint without a line
    // in logos.tsv keeps whatever the scripts gave it.
    for (const LogoSpec& s : logos)
        db.storeLogo(s.id, drawLogo(s));
    // The transaction must end here because VACUUM cannot run inside one.
    db.exec("COMMIT;", QStringLiteral("commit"));
    // Rewrites every page in key order: compact, no free pages, and the same bytes every time.
    db.exec("VACUUM;", QStringLiteral("vacuum"));

    // A sound database answers with the single row "ok"; otherwise the first row describes a
    // problem, and expect puts it in the error message.
    expect(db, "PRAGMA integrity_check", QStringLiteral("ok"));
    expect(db, "PRAGMA page_size", QStringLiteral("4096"));
    expect(db, "PRAGMA encoding", QStringLiteral("UTF-8"));
    expect(db, "PRAGMA journal_mode", QStringLiteral("delete"));
    expect(db, "PRAGMA auto_vacuum", QStringLiteral("0"));
    expect(db, "PRAGMA freelist_count", QStringLiteral("0"));
}

// Checks the bytes on disk rather than asking SQLite. It runs after build has returned, when the
// Database destructor has closed the file.
void checkHeader(const QString& path) {
    const QByteArray header = readFile(path).left(100);
    if (header.size() < 100)
        fail(QStringLiteral("%1 has no database header").arg(path));
    // Bytes 18 and 19: read and write versions 1 (rollback journal, not WAL).
    if (header.at(18) != 1 || header.at(19) != 1)
        fail(QStringLiteral("the file is not in rollback-journal format"));
    // Offset 44 holds the schema format number, the result of switching off the legacy file format
    // in build.
    const quint32 schemaFormat = headerNumber(header, 44);
    if (schemaFormat != 4)
        fail(QStringLiteral("schema format %1, expected 4").arg(schemaFormat));
}

} // namespace

int main(int argc, char** argv) {
    // Only for the image format plugins (JPEG); nothing is shown.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: lw_mkblankdb <data folder> <output file>\n");
        return 2;
    }
    const QString dataDir = args.at(1);
    const QString outPath = args.at(2);
    // Built aside and renamed into place, so a failed build never leaves a file that looks done.
    const QString tmpPath = outPath + QStringLiteral(".tmp");
    try {
        // SQLite would open a leftover file and run the schema on top of its old tables. A
        // leftover journal could be rolled back into the new database, so both are removed first.
        QFile::remove(tmpPath);
        QFile::remove(tmpPath + QStringLiteral("-journal"));
        build(dataDir, tmpPath);
        checkHeader(tmpPath);
        // On POSIX systems std::rename replaces an existing output file in one step, whereas
        // QFile::rename refuses to overwrite. The temporary file is in the same folder, so no copy
        // between file systems is needed.
        if (std::rename(QFile::encodeName(tmpPath).constData(), QFile::encodeName(outPath).constData()) != 0)
            fail(QStringLiteral("cannot move the result to %1").arg(outPath));
    } catch (const std::exception& e) {
        // The database is already closed by the time the exception arrives here. An output file
        // from an earlier run is left as it was.
        QFile::remove(tmpPath);
        std::fprintf(stderr, "lw_mkblankdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
