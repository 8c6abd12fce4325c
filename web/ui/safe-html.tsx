// Mail bodies shown as formatted HTML. Everything passes DOMPurify first: no script, style, frame, form
// or event attribute survives, and links open in a new window without access to this one.
import DOMPurify from 'dompurify'

const forbidTags = ['script', 'style', 'iframe', 'frame', 'frameset', 'object', 'embed', 'form', 'input', 'button',
  'textarea', 'select', 'link', 'meta', 'base']

let hooked = false
function purifier() {
  if (!hooked) {
    DOMPurify.addHook('afterSanitizeAttributes', (node) => {
      if (node.tagName === 'A' && node.hasAttribute('href')) {
        node.setAttribute('target', '_blank')
        node.setAttribute('rel', 'noopener noreferrer')
      }
    })
    hooked = true
  }
  return DOMPurify
}

/** The HTML with all active content removed. */
export function sanitizeMailHtml(html: string): string {
  return purifier().sanitize(html, {
    FORBID_TAGS: forbidTags,
    FORBID_ATTR: ['style', 'srcset', 'formaction'],
    ALLOW_DATA_ATTR: false,
    ADD_ATTR: ['target'],
  })
}

export function SafeHtml({ html, className }: { html: string; className?: string }) {
  return <div className={className} dangerouslySetInnerHTML={{ __html: sanitizeMailHtml(html) }} />
}
