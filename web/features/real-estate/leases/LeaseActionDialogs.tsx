// "Renew Lease" and "Terminate Lease".
import * as React from 'react'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { Textarea } from '@ui/textarea'
import { Field, LeaseDialog } from './LeaseDialog'
import type { Lease } from './leaseRules'

interface ActionDialogProps<T> {
  lease: Lease | null
  onClose: () => void
  onConfirm: (lease: Lease, value: T) => Promise<void>
}

export function RenewLeaseDialog({ lease, onClose, onConfirm }: ActionDialogProps<{ endDate: string; rentAmount: string }>) {
  const [endDate, setEndDate] = React.useState('')
  const [rent, setRent] = React.useState('')
  const [busy, setBusy] = React.useState(false)

  React.useEffect(() => {
    if (!lease) return
    setEndDate('')
    setRent(String(lease.rentAmount ?? ''))
  }, [lease])

  const submit = async () => {
    if (!lease || !endDate) return
    setBusy(true)
    try {
      await onConfirm(lease, { endDate, rentAmount: rent })
    } finally {
      setBusy(false)
    }
  }

  return (
    <LeaseDialog
      open={lease !== null}
      title="Renew Lease"
      onClose={onClose}
      actions={
        <Button disabled={!endDate || busy} onClick={() => void submit()}>
          Renew
        </Button>
      }
    >
      <div className="space-y-4">
        <Field id="renew-end" label="New End Date *">
          <Input id="renew-end" type="date" value={endDate} onChange={(e) => setEndDate(e.target.value)} />
        </Field>
        <Field id="renew-rent" label="Rent Amount">
          <Input id="renew-rent" type="number" min={0} step={0.01} value={rent} onChange={(e) => setRent(e.target.value)} />
        </Field>
      </div>
    </LeaseDialog>
  )
}

export function TerminateLeaseDialog({ lease, onClose, onConfirm }: ActionDialogProps<string>) {
  const [reason, setReason] = React.useState('')
  const [busy, setBusy] = React.useState(false)

  React.useEffect(() => {
    if (lease) setReason('')
  }, [lease])

  const submit = async () => {
    if (!lease) return
    setBusy(true)
    try {
      await onConfirm(lease, reason.trim())
    } finally {
      setBusy(false)
    }
  }

  return (
    <LeaseDialog
      open={lease !== null}
      title="Terminate Lease"
      onClose={onClose}
      actions={
        <Button variant="destructive" disabled={busy} onClick={() => void submit()}>
          Terminate
        </Button>
      }
    >
      <Field id="terminate-reason" label="Reason (optional)">
        <Textarea id="terminate-reason" rows={3} value={reason} onChange={(e) => setReason(e.target.value)} />
      </Field>
    </LeaseDialog>
  )
}
