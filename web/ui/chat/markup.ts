import { escapeHtml } from '../print/html'

// Chat text is plain text with three marks: **bold**, _italic_ and lines starting with "• " as bullets.

const BULLET = '• '
const BULLET_BLOCK = '<div style="padding-left:1.1em;text-indent:-1.1em">'

/** One line's text as HTML: everything escaped, then the shortest **…** and _…_ runs marked up. */
export function inlineMarkupHtml(line: string): string {
  return escapeHtml(line)
    .replace(/\*\*(.+?)\*\*/g, '<strong>$1</strong>')
    .replace(/_(.+?)_/g, '<em>$1</em>')
}

/** The HTML of a message's markup; nothing typed in it comes out as an element of its own. */
export function formatChatMarkup(text: string): string {
  let html = ''
  let afterBlock = false
  text.split('\n').forEach((line, index) => {
    const bullet = line.startsWith(BULLET)
    // A bullet's block already ends its line; a <br> after it would add an empty one.
    if (index > 0 && !afterBlock) html += '<br>'
    if (bullet) html += `${BULLET_BLOCK}${BULLET}${inlineMarkupHtml(line.slice(BULLET.length))}</div>`
    else html += inlineMarkupHtml(line)
    afterBlock = bullet
  })
  return html
}

/** The markup of the nodes under `node`, before the final clean-up. */
export function markupOf(node: Node): string {
  let out = ''
  node.childNodes.forEach((child) => {
    out += nodeMarkup(child)
  })
  return out
}

/**
 * `inner` between two `mark`s, line by line: marks never span a line, blank lines stay bare and a
 * bullet stays at the start of its line.
 */
function marked(mark: string, inner: string): string {
  return inner
    .split('\n')
    .map((line) => {
      if (!line.replace(/\u200B/g, '').trim()) return line
      const bullet = line.startsWith(BULLET) ? BULLET : ''
      const rest = line.slice(bullet.length)
      return rest.trim() ? `${bullet}${mark}${rest}${mark}` : line
    })
    .join('\n')
}

function nodeMarkup(node: Node): string {
  if (node.nodeType === Node.TEXT_NODE) return node.nodeValue ?? ''
  if (node.nodeType !== Node.ELEMENT_NODE) return ''
  const inner = markupOf(node)
  switch ((node as Element).tagName.toLowerCase()) {
    case 'strong':
    case 'b':
      return marked('**', inner)
    case 'em':
    case 'i':
      return marked('_', inner)
    case 'br':
      return '\n'
    case 'div':
      return inner.endsWith('\n') ? inner : `${inner}\n`
    case 'p':
      return `${inner}\n`
    default:
      return inner
  }
}

/** The composer box's content as chat markup. */
export function composerMarkup(root: Node): string {
  return markupOf(root).replace(/\u200B/g, '').replace(/\n+$/, '').trim()
}
