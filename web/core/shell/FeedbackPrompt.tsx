// Asks for a star rating when the server says this user is due one; "Maybe later" waits 14 days.
import { useEffect, useState } from 'react'
import { Star } from 'lucide-react'
import { apiFetch } from '@core/api'
import { STORAGE_KEYS } from '@core/session'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'

export const FEEDBACK_SNOOZE_MS = 14 * 24 * 60 * 60 * 1000

function dismissedUntil(): number {
  try {
    return Number(localStorage.getItem(STORAGE_KEYS.feedbackDismissedUntil)) || 0
  } catch {
    return 0
  }
}

export function FeedbackPrompt() {
  const [open, setOpen] = useState(false)
  const [rating, setRating] = useState(0)
  const [hover, setHover] = useState(0)
  const [comment, setComment] = useState('')
  const [error, setError] = useState('')
  const [sending, setSending] = useState(false)

  useEffect(() => {
    if (dismissedUntil() > Date.now()) return
    let alive = true
    apiFetch('/admin/feedback/status')
      .then((response) => (response.ok ? response.json() : null))
      .then((body: { data?: { eligible?: unknown } } | null) => {
        if (alive && body?.data?.eligible === true) setOpen(true)
      })
      .catch(() => {})
    return () => {
      alive = false
    }
  }, [])

  const dismiss = () => {
    try {
      localStorage.setItem(STORAGE_KEYS.feedbackDismissedUntil, String(Date.now() + FEEDBACK_SNOOZE_MS))
    } catch {
      // storage unavailable: the server still decides the next time
    }
    setOpen(false)
  }

  const submit = async () => {
    setSending(true)
    setError('')
    try {
      const trimmed = comment.trim()
      const response = await apiFetch('/admin/feedback', {
        method: 'POST',
        body: JSON.stringify(trimmed ? { rating, comment: trimmed } : { rating }),
      })
      if (!response.ok) {
        const body = (await response.json().catch(() => null)) as { message?: unknown } | null
        setError(typeof body?.message === 'string' && body.message ? body.message : 'Could not submit feedback. Please try again.')
        return
      }
      try {
        localStorage.removeItem(STORAGE_KEYS.feedbackDismissedUntil)
      } catch {
        // nothing stored to remove
      }
      setOpen(false)
    } catch (thrown) {
      setError(thrown instanceof Error && thrown.message ? thrown.message : 'Something went wrong. Please try again.')
    } finally {
      setSending(false)
    }
  }

  const shown = hover || rating
  return (
    <Dialog open={open} onOpenChange={(next) => (next ? setOpen(true) : dismiss())}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>How&apos;s Tolvaro working for you?</DialogTitle>
          <DialogDescription>Your feedback helps us improve — it only takes a few seconds.</DialogDescription>
        </DialogHeader>
        <div className="flex justify-center gap-1" onMouseLeave={() => setHover(0)}>
          {[1, 2, 3, 4, 5].map((n) => (
            <button
              key={n}
              type="button"
              aria-label={`${n} star${n > 1 ? 's' : ''}`}
              aria-pressed={rating === n}
              onMouseEnter={() => setHover(n)}
              onClick={() => setRating(n)}
              className="rounded p-1"
            >
              <Star className={cn('size-8', n <= shown ? 'fill-amber-400 text-amber-400' : 'text-gray-300')} />
            </button>
          ))}
        </div>
        <Textarea
          aria-label="Comment"
          placeholder="Anything you'd like to share? (optional)"
          rows={3}
          maxLength={1000}
          value={comment}
          onChange={(e) => setComment(e.target.value)}
        />
        {error && (
          <p role="alert" className="text-sm text-red-600">
            {error}
          </p>
        )}
        <DialogFooter>
          <Button variant="outline" onClick={dismiss}>
            Maybe later
          </Button>
          <Button onClick={() => void submit()} disabled={rating === 0} loading={sending}>
            Submit feedback
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
