// "Request Signature" (remote by an e-mailed link, or in person) and "Capture Signature" (the signer draws
// on this device).
import * as React from 'react'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { SignaturePad, type SignaturePadHandle } from '../signing/SignaturePad'
import {
  canRequestSignature,
  signatureRequestBody,
  type Lease,
  type SignatureChannel,
  type SignatureForm,
  type SignerRole,
} from './leaseRules'
import { Field, LeaseDialog } from './LeaseDialog'

const roles: { value: SignerRole; label: string }[] = [
  { value: 'tenant', label: 'Tenant' },
  { value: 'landlord', label: 'Landlord' },
  { value: 'agent', label: 'Agent' },
]

export interface Capture {
  requestId: string
  signerName: string
}

export function RequestSignatureDialog({ lease, onClose, onCapture }: { lease: Lease | null; onClose: () => void; onCapture: (c: Capture) => void }) {
  const [form, setForm] = React.useState<SignatureForm>({ signerName: '', signerEmail: '', signerRole: 'tenant', channel: 'remote' })
  const [sending, setSending] = React.useState(false)

  React.useEffect(() => {
    if (lease) setForm({ signerName: lease.tenant?.name ?? '', signerEmail: '', signerRole: 'tenant', channel: 'remote' })
  }, [lease])

  const set = <K extends keyof SignatureForm>(key: K, value: SignatureForm[K]) => setForm((f) => ({ ...f, [key]: value }))
  const remote = form.channel === 'remote'

  const send = async () => {
    if (!lease || !canRequestSignature(form)) return
    setSending(true)
    try {
      const res = await apiFetch('/admin/real-estate/signature-requests', {
        method: 'POST',
        body: JSON.stringify(signatureRequestBody(lease.id, form)),
      })
      const body = res.ok ? ((await res.json()) as { data?: { id?: string } }) : null
      const id = body?.data?.id
      if (!id) throw new Error('no id')
      if (remote) {
        toast.success('Signature request emailed')
        onClose()
      } else {
        toast.success('Now capture the signature on this device')
        onCapture({ requestId: String(id), signerName: form.signerName })
      }
    } catch {
      toast.error('Failed to send signature request')
    } finally {
      setSending(false)
    }
  }

  return (
    <LeaseDialog
      open={lease !== null}
      title="Request Signature"
      onClose={onClose}
      actions={
        <Button disabled={sending || !canRequestSignature(form)} onClick={() => void send()}>
          {sending ? 'Sending...' : remote ? 'Send Signature Request' : 'Continue'}
        </Button>
      }
    >
      <div className="space-y-4">
        <Field id="signer-name" label="Signer Name *">
          <Input id="signer-name" value={form.signerName} onChange={(e) => set('signerName', e.target.value)} />
        </Field>
        <Field id="signer-role" label="Role">
          <Select value={form.signerRole} onValueChange={(v) => set('signerRole', v as SignerRole)}>
            <SelectTrigger id="signer-role" className="w-full">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {roles.map((r) => (
                <SelectItem key={r.value} value={r.value}>
                  {r.label}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </Field>
        <Field id="signer-channel" label="Channel">
          <Select value={form.channel} onValueChange={(v) => set('channel', v as SignatureChannel)}>
            <SelectTrigger id="signer-channel" className="w-full">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value="remote">Remote (email link)</SelectItem>
              <SelectItem value="in_person">In Person (sign now)</SelectItem>
            </SelectContent>
          </Select>
        </Field>
        {remote && (
          <Field id="signer-email" label="Signer Email *">
            <Input id="signer-email" type="email" value={form.signerEmail} onChange={(e) => set('signerEmail', e.target.value)} />
          </Field>
        )}
      </div>
    </LeaseDialog>
  )
}

export function CaptureSignatureDialog({ capture, onClose, onDone }: { capture: Capture | null; onClose: () => void; onDone: () => void }) {
  const pad = React.useRef<SignaturePadHandle>(null)
  const [saving, setSaving] = React.useState(false)

  const submit = async () => {
    const picture = pad.current?.toDataUrl()
    if (!capture || !picture) return
    setSaving(true)
    try {
      const res = await apiFetch(`/admin/real-estate/signature-requests/${encodeURIComponent(capture.requestId)}/sign-in-person`, {
        method: 'POST',
        body: JSON.stringify({ signatureImageDataUrl: picture }),
      })
      if (!res.ok) throw new Error(String(res.status))
      toast.success('Signature captured')
      onDone()
    } catch {
      toast.error('Failed to save signature')
    } finally {
      setSaving(false)
    }
  }

  return (
    <LeaseDialog
      open={capture !== null}
      title="Capture Signature"
      onClose={onClose}
      leading={
        <Button variant="ghost" onClick={() => pad.current?.clear()}>
          Clear
        </Button>
      }
      actions={
        <Button disabled={saving} onClick={() => void submit()}>
          {saving ? 'Saving...' : 'Submit Signature'}
        </Button>
      }
    >
      <p className="text-sm text-muted-foreground">Hand this device to {capture?.signerName} to sign below.</p>
      <SignaturePad
        ref={pad}
        width={340}
        height={140}
        label="Signature pad"
        className="w-full rounded-md border border-border bg-white"
        style={{ height: 140 }}
      />
    </LeaseDialog>
  )
}
