// "/admin/email-accounts": the business's mailboxes, connected by the provider's sign-in or by SMTP and
// IMAP details with provider presets; switching them on and off, the default, signatures, disconnecting.
import * as React from 'react'
import { ArrowLeftIcon, ChevronDownIcon, ChevronRightIcon, StarIcon, Trash2Icon } from 'lucide-react'
import { useLocation, useNavigate } from 'react-router'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { windowNav } from '@core/windowNav'
import {
  connectSmtpAccount,
  disconnectEmailAccount,
  fetchEmailAccounts,
  fetchGmailAuthUrl,
  fetchOutlookAuthUrl,
  selectEmailAccounts,
  selectEmailAccountsBusy,
  selectEmailAccountsLoading,
  setDefaultEmailAccount,
  updateEmailAccount,
  type EmailAccount,
} from '@core/email/emailAccountsSlice'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Field } from '@ui/field'
import { Input } from '@ui/input'
import { PasswordInput } from '@ui/password-input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Switch } from '@ui/switch'
import { Textarea } from '@ui/textarea'
import {
  appPasswordNote,
  applyPreset,
  arrivalToast,
  emptySmtpForm,
  mailboxPresets,
  presetOf,
  providerLabel,
  smtpBody,
  type PresetKey,
} from './outreachRules'

const statusOf = (a: EmailAccount) => (a.lastError ? 'Error' : a.isActive ? 'Connected' : 'Disconnected')

function SignatureDialog({ account, onClose }: { account: EmailAccount | null; onClose: () => void }) {
  const dispatch = useAppDispatch()
  const [text, setText] = React.useState('')
  const [saving, setSaving] = React.useState(false)
  React.useEffect(() => setText(account?.signatureHtml ?? ''), [account])
  const save = async () => {
    if (!account) return
    setSaving(true)
    const result = await dispatch(updateEmailAccount({ id: account.id, signatureHtml: text.trim() ? text : null }))
    setSaving(false)
    if (updateEmailAccount.fulfilled.match(result)) {
      toast.success('Signature saved')
      onClose()
    } else {
      toast.error('Failed to save signature')
    }
  }
  return (
    <Dialog open={account !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>Signature — {account?.emailAddress}</DialogTitle>
          <DialogDescription>Appended to every email sent from this account</DialogDescription>
        </DialogHeader>
        <Textarea
          aria-label="Signature"
          rows={6}
          value={text}
          placeholder={'<p>Best regards,<br><strong>Jane Doe</strong><br>Acme Realty</p>'}
          onChange={(e) => setText(e.target.value)}
        />
        <p className="text-xs text-muted-foreground">Accepts HTML — leave blank to send without a signature.</p>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={saving} onClick={() => void save()}>
            {saving ? 'Saving...' : 'Save Signature'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

export default function EmailAccountsPage() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const location = useLocation()
  const accounts = useAppSelector(selectEmailAccounts)
  const loading = useAppSelector(selectEmailAccountsLoading)
  const busy = useAppSelector(selectEmailAccountsBusy)
  const [preset, setPreset] = React.useState<PresetKey>('gmail')
  const [form, setForm] = React.useState(emptySmtpForm)
  const [stepsOpen, setStepsOpen] = React.useState(true)
  const [connecting, setConnecting] = React.useState(false)
  const [signatureOf, setSignatureOf] = React.useState<EmailAccount | null>(null)

  React.useEffect(() => {
    void dispatch(fetchEmailAccounts())
  }, [dispatch])

  // The provider's sign-in comes back here with ?connected= or ?error=.
  React.useEffect(() => {
    const arrival = arrivalToast(location.search)
    if (!arrival) return
    if (arrival.kind === 'success') {
      toast.success(arrival.text)
      void dispatch(fetchEmailAccounts())
    } else {
      toast.error(arrival.text)
    }
    void navigate(location.pathname, { replace: true })
  }, [dispatch, navigate, location.pathname, location.search])

  const startOAuth = async (provider: 'gmail' | 'outlook') => {
    const result = await dispatch(provider === 'gmail' ? fetchGmailAuthUrl() : fetchOutlookAuthUrl())
    if (typeof result.payload === 'string' && result.meta.requestStatus === 'fulfilled') windowNav.assign(result.payload)
    else toast.error(`Failed to start ${provider === 'gmail' ? 'Gmail' : 'Outlook'} connection`)
  }

  const set = (key: keyof typeof form) => (e: React.ChangeEvent<HTMLInputElement>) =>
    setForm((f) => ({ ...f, [key]: e.target.value }))

  const connect = async () => {
    setConnecting(true)
    const result = await dispatch(connectSmtpAccount(smtpBody(form)))
    setConnecting(false)
    if (connectSmtpAccount.fulfilled.match(result)) {
      toast.success('Email account connected')
      setPreset('gmail')
      setForm(emptySmtpForm())
    } else {
      toast.error(result.payload ?? 'Failed to connect account')
    }
  }

  const act = async (request: Promise<{ meta: { requestStatus: string } }>, done: string | null, failed: string) => {
    const result = await request
    if (result.meta.requestStatus === 'fulfilled') {
      if (done) toast.success(done)
    } else {
      toast.error(failed)
    }
  }

  const columns: DataTableColumn<EmailAccount>[] = [
    {
      header: 'Account',
      render: (a) => (
        <div>
          <div className="flex items-center gap-1 font-medium text-foreground">
            {a.emailAddress}
            {a.isDefault && <StarIcon aria-label="Default account" className="size-3.5 fill-amber-400 text-amber-500" />}
          </div>
          {a.displayName && <div className="text-xs text-muted-foreground">{a.displayName}</div>}
        </div>
      ),
    },
    { header: 'Provider', render: (a) => providerLabel(a.provider) },
    { header: 'Status', render: (a) => <span title={a.lastError ?? undefined}>{statusOf(a)}</span> },
    {
      header: 'Active',
      render: (a) => (
        <Switch
          aria-label={`Active ${a.emailAddress}`}
          checked={a.isActive}
          onCheckedChange={(on) => void act(dispatch(updateEmailAccount({ id: a.id, isActive: on })), null, 'Failed to update account')}
        />
      ),
    },
    {
      header: 'Actions',
      className: 'text-right',
      render: (a) => (
        <div className="flex justify-end gap-1">
          {!a.isDefault && (
            <Button variant="outline" size="sm" onClick={() => void act(dispatch(setDefaultEmailAccount(a.id)), null, 'Failed to set default account')}>
              Set Default
            </Button>
          )}
          <Button variant="outline" size="sm" onClick={() => setSignatureOf(a)}>
            Signature
          </Button>
          <Button
            variant="ghost"
            size="icon"
            aria-label={`Disconnect ${a.emailAddress}`}
            onClick={() => void act(dispatch(disconnectEmailAccount(a.id)), 'Account disconnected', 'Failed to disconnect account')}
          >
            <Trash2Icon className="text-red-600" />
          </Button>
        </div>
      ),
    },
  ]

  const p = presetOf(preset)
  const canConnect = !connecting && !busy && form.emailAddress.trim() !== '' && form.smtpHost.trim() !== '' && form.smtpPassword !== ''

  return (
    <div className="space-y-6 p-4 md:p-6">
      <div className="flex items-start gap-2">
        <Button variant="ghost" size="icon" aria-label="Back" onClick={() => void navigate(-1)}>
          <ArrowLeftIcon />
        </Button>
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Email Accounts</h1>
          <p className="text-sm text-muted-foreground">
            Connect your business's own email so you can send to leads and customers from your own address.
          </p>
        </div>
      </div>

      <section className="space-y-3 rounded-lg border border-border bg-card p-4">
        <div>
          <h2 className="font-semibold text-foreground">Connected Email Accounts</h2>
          <p className="text-sm text-muted-foreground">Accounts used to send outreach and receive replies.</p>
        </div>
        <DataTable
          columns={columns}
          data={accounts}
          loading={loading && accounts.length === 0}
          emptyMessage="No account connected — connect one below to send and receive mail."
          keyExtractor={(a) => a.id}
        />
        <div className="flex flex-wrap gap-2">
          <Button variant="outline" onClick={() => void startOAuth('gmail')}>
            Connect Gmail (OAuth)
          </Button>
          <Button variant="outline" onClick={() => void startOAuth('outlook')}>
            Connect Outlook (OAuth)
          </Button>
        </div>
      </section>

      <section className="space-y-4 rounded-lg border border-border bg-card p-4">
        <div>
          <h2 className="font-semibold text-foreground">Connect email account</h2>
          <p className="text-sm text-muted-foreground">
            Works with Gmail, Outlook, Yahoo, Hostinger, and any custom domain mailbox. Enter SMTP (send) and IMAP
            (receive) details from your provider.
          </p>
        </div>
        <div className="rounded-md border border-border p-3">
          <button type="button" className="flex items-center gap-1 text-sm font-medium" onClick={() => setStepsOpen((o) => !o)}>
            {stepsOpen ? <ChevronDownIcon className="size-4" /> : <ChevronRightIcon className="size-4" />}
            How to connect {p.label}
          </button>
          {stepsOpen && (
            <div className="mt-2 space-y-2 text-sm">
              <ol className="list-decimal space-y-1 pl-5">
                {p.steps.map((s) => (
                  <li key={s}>{s}</li>
                ))}
              </ol>
              {p.help && (
                <a className="text-primary underline" href={p.help.href} target="_blank" rel="noopener noreferrer">
                  {p.help.label}
                </a>
              )}
              <div>
                <div className="font-medium">Quick reference — {p.label}</div>
                <dl className="grid grid-cols-2 gap-x-4 text-xs">
                  <dt>SMTP host</dt>
                  <dd>{p.smtpHost || '—'}</dd>
                  <dt>IMAP host</dt>
                  <dd>{p.imapHost || '—'}</dd>
                  <dt>SMTP port</dt>
                  <dd>{p.smtpPort}</dd>
                  <dt>IMAP port</dt>
                  <dd>{p.imapPort}</dd>
                </dl>
              </div>
            </div>
          )}
        </div>
        <div className="grid gap-3 md:grid-cols-2">
          <Field
            id="mail-provider"
            label="Email provider"
            hint={'Choose your provider to auto-fill server settings. Pick "Other" for custom domain email and enter hosts from your host\'s docs.'}
          >
            <Select
              value={preset}
              onValueChange={(v) => {
                setPreset(v as PresetKey)
                setForm((f) => applyPreset(f, v as PresetKey))
              }}
            >
              <SelectTrigger id="mail-provider" className="w-full" aria-label="Email provider">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {mailboxPresets.map((m) => (
                  <SelectItem key={m.key} value={m.key}>
                    {m.label}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </Field>
          <Field id="mail-address" label="Email address">
            <Input id="mail-address" type="email" value={form.emailAddress} onChange={set('emailAddress')} />
          </Field>
          <Field id="mail-smtp-host" label="SMTP host">
            <Input id="mail-smtp-host" value={form.smtpHost} onChange={set('smtpHost')} />
          </Field>
          <Field id="mail-smtp-port" label="SMTP port">
            <Input id="mail-smtp-port" inputMode="numeric" value={form.smtpPort} onChange={set('smtpPort')} />
          </Field>
          <Field id="mail-imap-host" label="IMAP host">
            <Input id="mail-imap-host" value={form.imapHost} onChange={set('imapHost')} />
          </Field>
          <Field id="mail-imap-port" label="IMAP port">
            <Input id="mail-imap-port" inputMode="numeric" placeholder="993" value={form.imapPort} onChange={set('imapPort')} />
          </Field>
          <label className="flex items-center gap-2 text-sm">
            <Switch aria-label="Use SSL (port 465)" checked={form.smtpSecure} onCheckedChange={(on) => setForm((f) => ({ ...f, smtpSecure: on }))} />
            Use SSL (port 465)
          </label>
          <Field id="mail-name" label="Display name (optional)">
            <Input id="mail-name" placeholder="Your Business Name" value={form.displayName} onChange={set('displayName')} />
          </Field>
          <Field id="mail-password" label="Email password or app password" hint={appPasswordNote}>
            <PasswordInput
              id="mail-password"
              placeholder="Your mailbox or app-specific password"
              value={form.smtpPassword}
              onChange={set('smtpPassword')}
            />
          </Field>
        </div>
        <Button disabled={!canConnect} onClick={() => void connect()}>
          {connecting ? 'Connecting...' : 'Connect email account'}
        </Button>
      </section>
      <SignatureDialog account={signatureOf} onClose={() => setSignatureOf(null)} />
    </div>
  )
}
