// The platform's announcement, as a strip under the top bar while the operator has it switched on.
import { useEffect, useState } from 'react'
import { Megaphone, X } from 'lucide-react'
import { apiFetch } from '@core/api'
import { STORAGE_KEYS } from '@core/session'

function dismissedText(): string | null {
  try {
    return localStorage.getItem(STORAGE_KEYS.announcementDismissed)
  } catch {
    return null
  }
}

/** Shows the announcement until its reader closes it; a changed text shows again. */
export function AnnouncementBanner() {
  const [text, setText] = useState<string | null>(null)

  useEffect(() => {
    let alive = true
    apiFetch('/platform/announcement')
      .then((response) => (response.ok ? response.json() : null))
      .then((body: { data?: { text?: unknown } } | null) => {
        const said = body?.data?.text
        if (alive && typeof said === 'string' && said.trim() && said !== dismissedText()) setText(said)
      })
      .catch(() => {})
    return () => {
      alive = false
    }
  }, [])

  if (!text) return null
  const close = () => {
    try {
      localStorage.setItem(STORAGE_KEYS.announcementDismissed, text)
    } catch {
      // storage unavailable: closed until the next page load
    }
    setText(null)
  }
  return (
    <div
      role="status"
      aria-label="Announcement"
      className="flex items-start gap-3 border-b border-amber-200 bg-amber-50 px-4 py-2 text-sm text-amber-900"
    >
      <Megaphone className="mt-0.5 h-4 w-4 shrink-0" aria-hidden="true" />
      <p className="min-w-0 flex-1 whitespace-pre-line">{text}</p>
      <button
        type="button"
        onClick={close}
        aria-label="Close announcement"
        className="rounded p-0.5 text-amber-900 hover:bg-amber-100 focus-visible:outline focus-visible:outline-2 focus-visible:outline-amber-600"
      >
        <X className="h-4 w-4" aria-hidden="true" />
      </button>
    </div>
  )
}
