// "Renew Lease" and "Terminate Lease".
import * as React from 'react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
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
    <Dialog open={lease !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Renew Lease</DialogTitle>
        </DialogHeader>
        <div className="space-y-4">
          <div className="space-y-1.5">
            <Label htmlFor="renew-end">New End Date *</Label>
            <Input id="renew-end" type="date" value={endDate} onChange={(e) => setEndDate(e.target.value)} />
          </div>
          <div className="space-y-1.5">
            <Label htmlFor="renew-rent">Rent Amount</Label>
            <Input id="renew-rent" type="number" min={0} step={0.01} value={rent} onChange={(e) => setRent(e.target.value)} />
          </div>
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={!endDate || busy} onClick={() => void submit()}>
            Renew
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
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
    <Dialog open={lease !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Terminate Lease</DialogTitle>
        </DialogHeader>
        <div className="space-y-1.5">
          <Label htmlFor="terminate-reason">Reason (optional)</Label>
          <Textarea id="terminate-reason" rows={3} value={reason} onChange={(e) => setReason(e.target.value)} />
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button variant="destructive" disabled={busy} onClick={() => void submit()}>
            Terminate
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
