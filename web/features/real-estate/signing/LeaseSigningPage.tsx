// "/sign/:token": the page a signer opens from the e-mailed link, without any account. It talks to the
// server with the browser's plain fetch, never with the app's token or branch header.
import * as React from 'react'
import { useParams } from 'react-router'
import { apiBaseUrl } from '@core/api'
import { SignaturePad, type SignaturePadHandle } from './SignaturePad'

interface Summary {
  documentLabel: string
  signerName: string
  signerRole: string
}

type View = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'ready' } | { state: 'signed' } | { state: 'declined' }

const linkPath = (token: string) => `${apiBaseUrl}/public/lease-signature/${encodeURIComponent(token)}`

/** The server's message of a refused answer, else the fallback. */
async function messageOf(res: Response, fallback: string): Promise<string> {
  try {
    const body = (await res.json()) as { message?: unknown }
    return typeof body?.message === 'string' && body.message ? body.message : fallback
  } catch {
    return fallback
  }
}

/** Posts to the link; resolves with null on success, else the message to show. */
async function post(token: string, action: 'sign' | 'decline', body: Record<string, unknown>, fallback: string) {
  try {
    const res = await fetch(`${linkPath(token)}/${action}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    })
    return res.ok ? null : await messageOf(res, fallback)
  } catch {
    return fallback
  }
}

const page: React.CSSProperties = {
  minHeight: '100vh',
  background: '#f1f5f9',
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  padding: 16,
  fontFamily: 'system-ui, -apple-system, "Segoe UI", sans-serif',
  color: '#0f172a',
}
const card: React.CSSProperties = {
  width: '100%',
  maxWidth: 480,
  padding: 32,
  borderRadius: 12,
  border: '1px solid #e2e8f0',
  background: '#ffffff',
  boxSizing: 'border-box',
}
const button: React.CSSProperties = {
  padding: '10px 16px',
  borderRadius: 8,
  border: '1px solid #cbd5e1',
  background: '#ffffff',
  fontSize: 14,
  fontWeight: 600,
  cursor: 'pointer',
}
const primary: React.CSSProperties = { ...button, border: 'none', background: '#2563eb', color: '#ffffff' }
const danger: React.CSSProperties = { ...button, border: 'none', background: '#dc2626', color: '#ffffff' }

function Failure({ message }: { message: string }) {
  return (
    <div role="alert" style={{ marginBottom: 16 }}>
      <h2 style={{ margin: '0 0 4px', fontSize: 18, color: '#b91c1c' }}>Unable to Load</h2>
      <p style={{ margin: 0, fontSize: 14, color: '#475569' }}>{message}</p>
    </div>
  )
}

function Final({ icon, title, text }: { icon: string; title: string; text: string }) {
  return (
    <div style={{ textAlign: 'center' }}>
      <div style={{ fontSize: 40 }} aria-hidden>
        {icon}
      </div>
      <h1 style={{ margin: '8px 0', fontSize: 22 }}>{title}</h1>
      <p style={{ margin: 0, fontSize: 14, color: '#475569' }}>{text}</p>
    </div>
  )
}

export default function LeaseSigningPage() {
  const { token = '' } = useParams()
  const pad = React.useRef<SignaturePadHandle>(null)
  const [view, setView] = React.useState<View>({ state: 'loading' })
  const [summary, setSummary] = React.useState<Summary | null>(null)
  const [submitError, setSubmitError] = React.useState<string | null>(null)
  const [submitting, setSubmitting] = React.useState(false)
  const [declineOpen, setDeclineOpen] = React.useState(false)
  const [reason, setReason] = React.useState('')

  React.useEffect(() => {
    let live = true
    const invalid = 'This signature link is invalid.'
    void (async () => {
      try {
        const res = await fetch(linkPath(token))
        if (!res.ok) {
          const message = await messageOf(res, invalid)
          if (live) setView({ state: 'failed', message })
          return
        }
        const body = (await res.json()) as { data?: Summary }
        if (!live) return
        if (!body?.data) {
          setView({ state: 'failed', message: invalid })
          return
        }
        setSummary(body.data)
        setView({ state: 'ready' })
      } catch {
        if (live) setView({ state: 'failed', message: invalid })
      }
    })()
    return () => {
      live = false
    }
  }, [token])

  const sign = async () => {
    const picture = pad.current?.toDataUrl()
    if (!picture || submitting) return
    setSubmitting(true)
    const failure = await post(token, 'sign', { signatureImageDataUrl: picture }, 'Failed to submit signature')
    setSubmitting(false)
    if (failure === null) setView({ state: 'signed' })
    else setSubmitError(failure)
  }

  const decline = async () => {
    const text = reason.trim()
    const failure = await post(token, 'decline', text ? { reason: text } : {}, 'Failed to decline')
    setDeclineOpen(false)
    if (failure === null) setView({ state: 'declined' })
    else setSubmitError(failure)
  }

  return (
    <main style={page}>
      <section style={card}>
        {view.state === 'loading' && <p style={{ margin: 0, textAlign: 'center', color: '#475569' }}>Loading document…</p>}
        {view.state === 'failed' && <Failure message={view.message} />}
        {view.state === 'signed' && <Final icon="✅" title="Signed Successfully" text="Thank you — your signature has been recorded." />}
        {view.state === 'declined' && <Final icon="✋" title="Declined" text="You've declined to sign this document." />}
        {view.state === 'ready' && summary && (
          <>
            <h1 style={{ margin: '0 0 8px', fontSize: 20 }}>{summary.documentLabel}</h1>
            <p style={{ margin: '0 0 20px', fontSize: 14, color: '#475569' }}>
              Hi {summary.signerName}, please review and sign below as the {summary.signerRole}.
            </p>
            {submitError && <Failure message={submitError} />}
            <p style={{ margin: '0 0 6px', fontSize: 13, fontWeight: 600 }}>Your Signature</p>
            <SignaturePad
              ref={pad}
              width={416}
              height={160}
              label="Signature pad"
              style={{ width: '100%', height: 'auto', aspectRatio: '416 / 160', border: '2px dashed #cbd5e1', borderRadius: 8, boxSizing: 'border-box' }}
            />
            <div style={{ display: 'flex', justifyContent: 'flex-end', margin: '6px 0 20px' }}>
              <button type="button" style={{ ...button, padding: '4px 10px', fontSize: 13 }} onClick={() => pad.current?.clear()}>
                Clear
              </button>
            </div>
            <div style={{ display: 'flex', gap: 12 }}>
              <button type="button" style={{ ...button, flex: 1 }} onClick={() => setDeclineOpen(true)}>
                Decline
              </button>
              <button type="button" style={{ ...primary, flex: 2 }} disabled={submitting} onClick={() => void sign()}>
                {submitting ? 'Submitting…' : 'Sign & Submit'}
              </button>
            </div>
          </>
        )}
      </section>
      {declineOpen && (
        <div
          role="dialog"
          aria-modal="true"
          aria-labelledby="decline-title"
          style={{ position: 'fixed', inset: 0, background: 'rgba(15, 23, 42, 0.5)', display: 'flex', alignItems: 'center', justifyContent: 'center', padding: 16 }}
        >
          <div style={{ ...card, maxWidth: 400, padding: 24 }}>
            <h2 id="decline-title" style={{ margin: '0 0 12px', fontSize: 18 }}>
              Decline to Sign?
            </h2>
            <textarea
              aria-label="Reason (optional)"
              placeholder="Reason (optional)"
              rows={3}
              value={reason}
              onChange={(e) => setReason(e.target.value)}
              style={{ width: '100%', boxSizing: 'border-box', padding: 8, borderRadius: 8, border: '1px solid #cbd5e1', fontFamily: 'inherit' }}
            />
            <div style={{ display: 'flex', gap: 12, justifyContent: 'flex-end', marginTop: 12 }}>
              <button type="button" style={button} onClick={() => setDeclineOpen(false)}>
                Cancel
              </button>
              <button type="button" style={danger} onClick={() => void decline()}>
                Confirm
              </button>
            </div>
          </div>
        </div>
      )}
    </main>
  )
}
