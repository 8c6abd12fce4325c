// Mail bodies shown as formatted HTML. Everything passes DOMPurify first: no script, style, frame, form
// or event attribute survives, and links open in a new window without access to this one. Pictures and
// backgrounds loaded from other sites (a sender learns from them that, when and where a mail was read)
// stay out until the reader asks for them; pictures carried in the mail itself show at once.
import * as React from 'react'
import DOMPurify from 'dompurify'

const forbidTags = ['script', 'style', 'iframe', 'frame', 'frameset', 'object', 'embed', 'form', 'input', 'button',
  'textarea', 'select', 'link', 'meta', 'base']

/** Attributes through which an element loads something when shown. */
const loadingAttributes = ['src', 'background', 'poster']

/** A link to another site: http(s) or protocol-relative. */
const remoteLink = /^\s*(https?:)?\/\//i

// The hook is DOMPurify's, shared by every call; sanitizing is synchronous, so the call in progress
// tells it what to do through these.
let allowRemote = false
let blocked = 0

let hooked = false
function purifier() {
  if (!hooked) {
    DOMPurify.addHook('afterSanitizeAttributes', (node) => {
      if (node.tagName === 'A' && node.hasAttribute('href')) {
        node.setAttribute('target', '_blank')
        node.setAttribute('rel', 'noopener noreferrer')
      }
      if (allowRemote) return
      for (const name of loadingAttributes) {
        const value = node.getAttribute(name)
        if (value !== null && remoteLink.test(value)) {
          node.removeAttribute(name)
          blocked += 1
        }
      }
    })
    hooked = true
  }
  return DOMPurify
}

export interface SanitizedMail {
  html: string
  /** how many remote pictures were left out */
  blockedImages: number
}

/** The HTML with all active content removed; remote pictures too unless `remoteImages`. */
export function sanitizeMail(html: string, { remoteImages = false } = {}): SanitizedMail {
  allowRemote = remoteImages
  blocked = 0
  try {
    const clean = purifier().sanitize(html, {
      FORBID_TAGS: forbidTags,
      FORBID_ATTR: ['style', 'srcset', 'formaction'],
      ALLOW_DATA_ATTR: false,
      ADD_ATTR: ['target'],
    })
    return { html: clean, blockedImages: blocked }
  } finally {
    allowRemote = false
    blocked = 0
  }
}

/** The HTML with all active content removed, remote pictures included. */
export function sanitizeMailHtml(html: string): string {
  return sanitizeMail(html, { remoteImages: true }).html
}

/** A mail body: remote pictures behind a "Show images" bar until the reader asks for them. */
export function SafeHtml({ html, className }: { html: string; className?: string }) {
  const [showImages, setShowImages] = React.useState(false)
  const mail = React.useMemo(() => sanitizeMail(html, { remoteImages: showImages }), [html, showImages])
  return (
    <div>
      {mail.blockedImages > 0 && (
        <div className="mb-2 flex items-center justify-between gap-2 rounded-md border border-border bg-muted px-3 py-1.5 text-xs text-muted-foreground">
          <span>Pictures from other sites are hidden to protect your privacy.</span>
          <button type="button" className="font-medium text-primary underline" onClick={() => setShowImages(true)}>
            Show images
          </button>
        </div>
      )}
      <div className={className} dangerouslySetInnerHTML={{ __html: mail.html }} />
    </div>
  )
}
