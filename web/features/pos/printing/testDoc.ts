// Test helpers: read a printed page the way a reader sees it.

export function parse(html: string): Document {
  return new DOMParser().parseFromString(html, 'text/html')
}

const clean = (s: string | null | undefined) => (s ?? '').replace(/\s+/g, ' ').trim()

/** The amount rows of the totals and summaries as "label | amount". */
export function amountRows(doc: Document): string[] {
  return [...doc.querySelectorAll('.row')].map((row) =>
    [...row.children].map((c) => clean(c.textContent)).join(' | '),
  )
}

/** The bold-label lines ("Invoice #: INV-1"). */
export function labelLines(doc: Document): string[] {
  return [...doc.querySelectorAll('.line')].map(text)
}

/** The visible text, with a blank between the texts of separate elements. */
export function text(el: Element | Document | null): string {
  if (!el) return ''
  const root = el instanceof Document ? el.body : el
  const walker = root.ownerDocument.createTreeWalker(root, NodeFilter.SHOW_TEXT)
  const parts: string[] = []
  for (let n = walker.nextNode(); n; n = walker.nextNode()) parts.push(n.textContent ?? '')
  return clean(parts.join(' '))
}

/** Every attribute name starting with "on" anywhere in the page. */
export function handlerAttributes(doc: Document): string[] {
  return [...doc.querySelectorAll('*')].flatMap((el) => el.getAttributeNames().filter((n) => n.toLowerCase().startsWith('on')))
}
