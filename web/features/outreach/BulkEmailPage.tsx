// "/admin/bulk-email": one personalised e-mail to at most 10 recipients read from a CSV file.
import * as React from 'react'
import { Link } from 'react-router'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import { useAppDispatch } from '@core/store'
import { fetchEmailAccounts } from '@core/email/emailAccountsSlice'
import { Button } from '@ui/button'
import { Field } from '@ui/field'
import { Input } from '@ui/input'
import { Textarea } from '@ui/textarea'
import { AccountSelect, useSenderAccount } from './SenderAccount'
import { bulkTemplateCsv, capMessage, readRecipients, type BulkRecipient } from './outreachRules'

interface BulkResult {
  to: string
  status: 'sent' | 'failed'
  error: string
}

function downloadTemplate() {
  const url = URL.createObjectURL(new Blob([bulkTemplateCsv], { type: 'text/csv' }))
  const a = document.createElement('a')
  a.href = url
  a.download = 'bulk-email-template.csv'
  a.click()
  URL.revokeObjectURL(url)
}

export default function BulkEmailPage() {
  const dispatch = useAppDispatch()
  const { active, none, accountId, setAccountId } = useSenderAccount()
  const [subject, setSubject] = React.useState('')
  const [message, setMessage] = React.useState('')
  const [link, setLink] = React.useState('')
  const [fileName, setFileName] = React.useState('')
  const [recipients, setRecipients] = React.useState<BulkRecipient[]>([])
  const [results, setResults] = React.useState<Map<string, BulkResult> | null>(null)
  const [sending, setSending] = React.useState(false)
  const fileInput = React.useRef<HTMLInputElement>(null)

  React.useEffect(() => {
    void dispatch(fetchEmailAccounts())
  }, [dispatch])

  const readFile = async (file: File | undefined) => {
    if (!file) return
    setFileName(file.name)
    setResults(null)
    const { recipients: rows, capped } = readRecipients(await file.text())
    if (capped) toast.error(capMessage)
    setRecipients(rows)
  }

  const send = async () => {
    setSending(true)
    try {
      const res = await apiFetch('/admin/bulk-email/send', {
        method: 'POST',
        body: JSON.stringify({ accountId, subject, bodyTemplate: message, ...(link.trim() ? { websiteLink: link.trim() } : {}), recipients }),
      })
      const body = (await res.json().catch(() => null)) as { data?: { results?: BulkResult[] }; message?: string } | null
      if (!res.ok) {
        toast.error(body?.message || 'Failed to send bulk email')
        return
      }
      const list = body?.data?.results ?? []
      setResults(new Map(list.map((r) => [r.to, r])))
      const sent = list.filter((r) => r.status === 'sent').length
      const text = `${sent}/${recipients.length} emails sent`
      // Nothing sent is a failure, not a success.
      if (sent === 0) toast.error(text)
      else toast.success(text)
    } catch {
      toast.error('Failed to send bulk email')
    } finally {
      setSending(false)
    }
  }

  const canSend = !sending && accountId !== '' && subject.trim() !== '' && message.trim() !== '' && recipients.length > 0
  const n = recipients.length

  return (
    <div className="space-y-6 p-4 md:p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">Bulk Email</h1>
        <p className="text-sm text-muted-foreground">
          Send a personalized email to up to 10 recipients at once, from your own connected email account.
        </p>
      </div>
      {none && (
        <p className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900">
          No email account connected yet. Connect one to use bulk email.{' '}
          <Link className="underline" to="/admin/email-accounts">
            Connect one
          </Link>
        </p>
      )}
      <div className="grid gap-3 rounded-lg border border-border bg-card p-4">
        <Field id="bulk-from" label="From">
          <AccountSelect id="bulk-from" label="From" placeholder="Select account" accounts={active} value={accountId} onChange={setAccountId} />
        </Field>
        <Field id="bulk-subject" label="Subject">
          <Input id="bulk-subject" placeholder="Same subject for every recipient" value={subject} onChange={(e) => setSubject(e.target.value)} />
        </Field>
        <Field id="bulk-message" label="Message" hint="Use {{name}} and {{websiteLink}} — each gets replaced per recipient.">
          <Textarea
            id="bulk-message"
            rows={8}
            placeholder={'Hi {{name}},\n\nTake a look at our latest listings: {{websiteLink}}'}
            value={message}
            onChange={(e) => setMessage(e.target.value)}
          />
        </Field>
        <Field id="bulk-link" label="Website Link (optional)">
          <Input
            id="bulk-link"
            placeholder="Leave blank to use the platform's public site address"
            value={link}
            onChange={(e) => setLink(e.target.value)}
          />
        </Field>
      </div>
      <div className="grid gap-3 rounded-lg border border-border bg-card p-4">
        <div className="flex flex-wrap items-center justify-between gap-2">
          <div>
            <h2 className="font-semibold text-foreground">Recipients</h2>
            <p className="text-sm text-muted-foreground">CSV columns: name, to, cc (cc optional) — max 10 rows.</p>
          </div>
          <div className="flex gap-2">
            <Button variant="outline" onClick={downloadTemplate}>
              Download Template
            </Button>
            <Button variant="outline" onClick={() => fileInput.current?.click()}>
              {fileName || 'Upload CSV'}
            </Button>
            <input
              ref={fileInput}
              type="file"
              accept=".csv,text/csv"
              aria-label="Recipients file"
              className="hidden"
              onChange={(e) => {
                void readFile(e.target.files?.[0])
                e.target.value = ''
              }}
            />
          </div>
        </div>
        {n > 0 && (
          <table className="w-full text-sm">
            <thead>
              <tr className="text-left text-muted-foreground">
                <th>Name</th>
                <th>To</th>
                <th>Cc</th>
                {results && <th>Status</th>}
              </tr>
            </thead>
            <tbody>
              {recipients.map((r, i) => {
                const result = results?.get(r.to)
                return (
                  <tr key={`${r.to}-${i}`} className="border-t border-border">
                    <td>{r.name || '—'}</td>
                    <td>{r.to}</td>
                    <td>{r.cc || '—'}</td>
                    {results && (
                      <td>
                        {result?.status === 'sent' ? (
                          <span className="text-green-700">Sent</span>
                        ) : result?.status === 'failed' ? (
                          <span className="text-red-600" title={result.error}>
                            Failed
                          </span>
                        ) : (
                          '—'
                        )}
                      </td>
                    )}
                  </tr>
                )
              })}
            </tbody>
          </table>
        )}
        <Button className="justify-self-end" disabled={!canSend} onClick={() => void send()}>
          {sending ? 'Sending...' : `Send to ${n} ${n === 1 ? 'recipient' : 'recipients'}`}
        </Button>
      </div>
    </div>
  )
}
