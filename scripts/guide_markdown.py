"""The small Markdown the guide is written in, read once for both the help
renderer (scripts/render-guide) and the documentation check
(scripts/check-docs): headings, paragraphs, lists, tables, indented code
blocks, `code`, **bold**, *italic*, links and pictures.

No package beyond Python's standard library is needed, so the help builds on
a bare system."""

import html
import re

LINK = re.compile(r'(!?)\[([^\]]*)\]\(([^)\s]+)\)')


def slug(heading):
    """The anchor of a heading, as the usual Markdown renderers make it:
    lower case, punctuation dropped, blanks made dashes."""
    text = re.sub(r'`|\*', '', heading).strip().lower()
    text = re.sub(r'[^\w\- ]', '', text)
    return text.replace(' ', '-')


def headings(text):
    """The anchors of the headings of a page."""
    anchors = set()
    in_code = False
    for line in text.split('\n'):
        if line.startswith('    ') and not in_code:
            continue
        match = re.match(r'^(#{1,6})\s+(.*)$', line)
        if match:
            anchors.add(slug(match.group(2)))
    return anchors


def links(text):
    """(is_picture, target) of every link and picture of a page, code
    blocks and code spans left out."""
    found = []
    for line in text.split('\n'):
        if line.startswith('    '):
            continue
        line = re.sub(r'`[^`]*`', '', line)
        for match in LINK.finditer(line):
            found.append((match.group(1) == '!', match.group(3)))
    return found


def _inline(text, link_target):
    parts = re.split(r'(`[^`]*`)', text)
    out = []
    for part in parts:
        if part.startswith('`') and part.endswith('`') and len(part) >= 2:
            out.append('<code>' + html.escape(part[1:-1]) + '</code>')
            continue
        part = html.escape(part, quote=False)

        def link(match):
            picture, label, target = match.group(1), match.group(2), link_target(match.group(3))
            if picture:
                return '<img src="%s" alt="%s">' % (html.escape(target), label)
            return '<a href="%s">%s</a>' % (html.escape(target), label)

        part = LINK.sub(link, part)
        part = re.sub(r'\*\*([^*]+)\*\*', r'<strong>\1</strong>', part)
        part = re.sub(r'(?<![\w*])\*([^*]+)\*(?![\w*])', r'<em>\1</em>', part)
        part = part.replace('\\*', '*')
        out.append(part)
    return ''.join(out)


def to_html(text, title, link_target=lambda target: target, css=''):
    """The page as a whole HTML document."""
    lines = text.split('\n')
    body = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        heading = re.match(r'^(#{1,6})\s+(.*)$', line)
        if heading:
            level = len(heading.group(1))
            body.append('<h%d id="%s">%s</h%d>' % (level, slug(heading.group(2)),
                                                   _inline(heading.group(2), link_target), level))
            i += 1
            continue
        if line.startswith('    '):
            block = []
            while i < len(lines) and (lines[i].startswith('    ') or not lines[i].strip()):
                block.append(lines[i][4:])
                i += 1
            while block and not block[-1].strip():
                block.pop()
            body.append('<pre><code>' + html.escape('\n'.join(block)) + '</code></pre>')
            continue
        if line.startswith('|'):
            rows = []
            while i < len(lines) and lines[i].startswith('|'):
                rows.append([cell.strip() for cell in lines[i].strip().strip('|').split('|')])
                i += 1
            out = ['<table>']
            for n, row in enumerate(rows):
                if n == 1 and all(re.fullmatch(r':?-+:?', cell) for cell in row):
                    continue
                tag = 'th' if n == 0 else 'td'
                out.append('<tr>' + ''.join('<%s>%s</%s>' % (tag, _inline(cell, link_target), tag)
                                            for cell in row) + '</tr>')
            out.append('</table>')
            body.append('\n'.join(out))
            continue
        bullet = re.match(r'^(\s*)([-*]|\d+\.)\s+(.*)$', line)
        if bullet:
            ordered = bullet.group(2)[0].isdigit()
            items = []
            while i < len(lines):
                item = re.match(r'^(\s*)([-*]|\d+\.)\s+(.*)$', lines[i])
                if item:
                    items.append(item.group(3))
                elif lines[i].startswith('  ') and lines[i].strip() and items:
                    items[-1] += ' ' + lines[i].strip()
                else:
                    break
                i += 1
            tag = 'ol' if ordered else 'ul'
            body.append('<%s>%s</%s>' % (tag, ''.join('<li>%s</li>' % _inline(item, link_target)
                                                       for item in items), tag))
            continue
        paragraph = []
        while i < len(lines) and lines[i].strip() and not re.match(r'^(#|\||    |\s*([-*]|\d+\.)\s)', lines[i]):
            paragraph.append(lines[i].strip())
            i += 1
        body.append('<p>' + _inline(' '.join(paragraph), link_target) + '</p>')
    return ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n<title>%s</title>\n'
            '<style>%s</style>\n</head>\n<body>\n%s\n</body>\n</html>\n') % (html.escape(title), css,
                                                                         '\n'.join(body))
