// Writes the options of the command line, from the program's own table (saver::Options(), which
// --help prints as well), as the manual page and the README give them:
//   corvanta-options roff FILE       the items of the manual page's OPTIONS section
//   corvanta-options markdown FILE   the README's list of them
// FILE "-" is standard output. The build writes the manual page's items; a test holds the README's
// list to this one (tests/docs/readme_options_test.sh).
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <vector>

#include "saver/command_line.h"

namespace {

// A piece of an option's text: plain words, `literal text`, or the name of a _VALUE_.
struct Piece {
    enum class Kind { Plain, Literal, Value } kind;
    QString text;
};

std::vector<Piece> Pieces(const QString& text) {
    std::vector<Piece> pieces;
    Piece current{Piece::Kind::Plain, {}};
    auto close = [&](Piece::Kind next) {
        if (!current.text.isEmpty()) pieces.push_back(current);
        current = {next, {}};
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('`') && current.kind != Piece::Kind::Value) {
            close(current.kind == Piece::Kind::Literal ? Piece::Kind::Plain : Piece::Kind::Literal);
        } else if (c == QLatin1Char('_') && current.kind != Piece::Kind::Literal) {
            close(current.kind == Piece::Kind::Value ? Piece::Kind::Plain : Piece::Kind::Value);
        } else {
            current.text += c;
        }
    }
    close(Piece::Kind::Plain);
    return pieces;
}

// The sentences of `text`, each ending at a full stop followed by a blank.
QStringList Sentences(const QString& text) {
    QStringList sentences;
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(QLatin1String(". ")); at >= 0;
         at = text.indexOf(QLatin1String(". "), at + 2)) {
        sentences << text.mid(start, at + 1 - start);
        start = at + 2;
    }
    sentences << text.mid(start);
    return sentences;
}

// Text for roff: a backslash written as one; in options and values a dash is a minus sign,
// which copies and searches as the "-" typed on the command line.
QString Roff(const QString& text, bool minus) {
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            out += QLatin1String("\\e");
        } else if (minus && c == QLatin1Char('-')) {
            out += QLatin1String("\\-");
        } else {
            out += c;
        }
    }
    return out;
}

QString RoffText(const QString& text) {
    QString out;
    for (const QString& sentence : Sentences(text)) {
        QString line;
        for (const Piece& piece : Pieces(sentence)) {
            switch (piece.kind) {
                case Piece::Kind::Plain:
                    line += Roff(piece.text, false);
                    break;
                // \% keeps a name whole: never broken at the end of a line.
                case Piece::Kind::Literal:
                    line +=
                        QLatin1String("\\fB\\%") + Roff(piece.text, true) + QLatin1String("\\fR");
                    break;
                case Piece::Kind::Value:
                    line +=
                        QLatin1String("\\fI\\%") + Roff(piece.text, true) + QLatin1String("\\fR");
                    break;
            }
        }
        // A line that starts with a dot or a quote would be a request.
        if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\''))) {
            line.prepend(QLatin1String("\\&"));
        }
        out += line + QLatin1Char('\n');
    }
    return out;
}

QString RoffOptions() {
    QString out;
    for (const saver::OptionInfo& option : saver::Options()) {
        QStringList names;
        for (const QString& name : option.names) {
            names << QLatin1String("\\fB") + Roff(saver::TypedName(name), true) +
                         QLatin1String("\\fR");
        }
        QString tag = names.join(QStringLiteral(", "));
        if (!option.value.isEmpty()) {
            tag += QLatin1String(" \\fI") + Roff(option.value, true) + QLatin1String("\\fR");
        }
        out += QLatin1String(".TP\n") + tag + QLatin1Char('\n') + RoffText(option.text);
    }
    return out;
}

// `text` in lines of at most `width` characters after `first` (on the first line) or `indent`;
// a `code span` is never broken.
QString Wrapped(const QString& text, const QString& first, const QString& indent, int width) {
    QStringList words;
    QString word;
    bool inCode = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') && !inCode) {
            if (!word.isEmpty()) words << word;
            word.clear();
            continue;
        }
        if (c == QLatin1Char('`')) inCode = !inCode;
        word += c;
    }
    if (!word.isEmpty()) words << word;
    QString out;
    QString line = first;
    bool empty = true;
    for (const QString& w : words) {
        if (!empty && line.size() + 1 + w.size() > width) {
            out += line + QLatin1Char('\n');
            line = indent;
            empty = true;
        }
        if (!empty) line += QLatin1Char(' ');
        line += w;
        empty = false;
    }
    return out + line + QLatin1Char('\n');
}

QString MarkdownOptions() {
    QString out;
    for (const saver::OptionInfo& option : saver::Options()) {
        QStringList names;
        for (const QString& name : option.names) {
            names << QLatin1Char('`') + saver::TypedName(name) +
                         (option.value.isEmpty() ? QString() : QLatin1Char(' ') + option.value) +
                         QLatin1Char('`');
        }
        QString text;
        for (const Piece& piece : Pieces(option.text)) {
            switch (piece.kind) {
                case Piece::Kind::Plain:
                    text += piece.text;
                    break;
                case Piece::Kind::Literal:
                    text += QLatin1Char('`') + piece.text + QLatin1Char('`');
                    break;
                case Piece::Kind::Value:
                    text += QLatin1Char('*') + piece.text + QLatin1Char('*');
                    break;
            }
        }
        out += Wrapped(names.join(QStringLiteral(", ")) + QLatin1String(": ") + text,
                       QStringLiteral("- "), QStringLiteral("  "), 100);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const QString format = argc == 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (format != QLatin1String("roff") && format != QLatin1String("markdown")) {
        std::fputs("usage: corvanta-options roff|markdown FILE\n", stderr);
        return 2;
    }
    const QString text = format == QLatin1String("roff") ? RoffOptions() : MarkdownOptions();
    const QString path = QString::fromLocal8Bit(argv[2]);
    QFile file(path);
    const bool open = path == QLatin1String("-") ? file.open(stdout, QIODevice::WriteOnly)
                                                 : file.open(QIODevice::WriteOnly);
    if (!open || file.write(text.toUtf8()) < 0 || !file.flush()) {
        std::fprintf(stderr, "corvanta-options: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
