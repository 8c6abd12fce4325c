// "Email {name}": one e-mail to a lead from one of the business's active mailboxes, optionally from a
// template.
import * as React from 'react'
import { Link } from 'react-router'
import type { EmailAccount } from '@core/email/emailAccountsSlice'
import type { EmailTemplate } from '@core/email/emailTemplatesSlice'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import { defaultAccountId, type Lead } from './leadRules'

export interface LeadEmailDraft {
  accountId: string
  subject: string
  body: string
  cc: string
  bcc: string
}

export interface LeadEmailDialogProps {
  lead: Lead | null
  accounts: EmailAccount[]
  templates: EmailTemplate[]
  sending: boolean
  onClose: () => void
  onSend: (lead: Lead, draft: LeadEmailDraft) => void
}

const empty: LeadEmailDraft = { accountId: '', subject: '', body: '', cc: '', bcc: '' }

export function LeadEmailDialog({ lead, accounts, templates, sending, onClose, onSend }: LeadEmailDialogProps) {
  const active = accounts.filter((a) => a.isActive)
  const [draft, setDraft] = React.useState<LeadEmailDraft>(empty)
  const [copies, setCopies] = React.useState(false)
  const [template, setTemplate] = React.useState('')
  const preferred = defaultAccountId(accounts)
  React.useEffect(() => {
    if (!lead) return
    setDraft({ ...empty, accountId: preferred })
    setCopies(false)
    setTemplate('')
  }, [lead, preferred])
  const set = (key: keyof LeadEmailDraft, value: string) => setDraft((d) => ({ ...d, [key]: value }))
  const ready = draft.accountId !== '' && draft.subject.trim() !== '' && draft.body.trim() !== ''

  return (
    <Dialog open={lead !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>{`Email ${lead?.name ?? ''}`}</DialogTitle>
          <DialogDescription className="sr-only">Write one e-mail to the lead</DialogDescription>
        </DialogHeader>
        {active.length === 0 ? (
          <div className="grid gap-2 text-sm">
            <p className="text-muted-foreground">No email account connected yet.</p>
            <Link to="/admin/email-accounts" className="font-medium text-primary underline-offset-4 hover:underline">
              Connect an email account first
            </Link>
          </div>
        ) : (
          <form
            className="grid max-h-[65vh] gap-4 overflow-y-auto"
            onSubmit={(e) => {
              e.preventDefault()
              if (lead && ready && !sending) onSend(lead, draft)
            }}
          >
            <div className="grid gap-2">
              <Label htmlFor="lead-mail-from">From</Label>
              <Select value={draft.accountId} onValueChange={(v) => set('accountId', v)}>
                <SelectTrigger id="lead-mail-from" aria-label="From" className="w-full">
                  <SelectValue placeholder="Choose an account" />
                </SelectTrigger>
                <SelectContent>
                  {active.map((a) => (
                    <SelectItem key={a.id} value={a.id}>
                      {a.emailAddress}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </div>
            <div className="grid gap-2">
              <div className="flex items-center justify-between">
                <Label htmlFor="lead-mail-to">To</Label>
                {!copies && (
                  <button type="button" className="text-xs font-medium text-primary hover:underline" onClick={() => setCopies(true)}>
                    Cc/Bcc
                  </button>
                )}
              </div>
              <Input id="lead-mail-to" value={lead?.email ?? ''} readOnly />
            </div>
            {copies && (
              <>
                <div className="grid gap-2">
                  <Label htmlFor="lead-mail-cc">Cc</Label>
                  <Input id="lead-mail-cc" placeholder="comma-separated emails" value={draft.cc} onChange={(e) => set('cc', e.target.value)} />
                </div>
                <div className="grid gap-2">
                  <Label htmlFor="lead-mail-bcc">Bcc</Label>
                  <Input id="lead-mail-bcc" placeholder="comma-separated emails" value={draft.bcc} onChange={(e) => set('bcc', e.target.value)} />
                </div>
              </>
            )}
            {templates.length > 0 && (
              <div className="grid gap-2">
                <Label htmlFor="lead-mail-template">Use a Template (optional)</Label>
                <Select
                  value={template}
                  onValueChange={(id) => {
                    setTemplate(id)
                    const picked = templates.find((t) => t.id === id)
                    if (picked) setDraft((d) => ({ ...d, subject: picked.subject, body: picked.body }))
                  }}
                >
                  <SelectTrigger id="lead-mail-template" aria-label="Use a Template (optional)" className="w-full">
                    <SelectValue placeholder="Choose a template" />
                  </SelectTrigger>
                  <SelectContent>
                    {templates.map((t) => (
                      <SelectItem key={t.id} value={t.id}>
                        {t.name}
                      </SelectItem>
                    ))}
                  </SelectContent>
                </Select>
              </div>
            )}
            <div className="grid gap-2">
              <Label htmlFor="lead-mail-subject">Subject</Label>
              <Input id="lead-mail-subject" value={draft.subject} onChange={(e) => set('subject', e.target.value)} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="lead-mail-body">Message</Label>
              <Textarea id="lead-mail-body" rows={6} value={draft.body} onChange={(e) => set('body', e.target.value)} />
            </div>
            <DialogFooter>
              <Button type="button" variant="outline" onClick={onClose}>
                Cancel
              </Button>
              <Button type="submit" disabled={!ready || sending}>
                {sending ? 'Sending...' : 'Send'}
              </Button>
            </DialogFooter>
          </form>
        )}
      </DialogContent>
    </Dialog>
  )
}
