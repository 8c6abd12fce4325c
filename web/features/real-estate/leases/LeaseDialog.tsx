// The frame of the lease's small dialogs: a title, the fields, and a footer of Cancel and the dialog's own
// buttons; and a labelled field.
import type { ReactNode } from 'react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Label } from '@ui/label'

interface LeaseDialogProps {
  open: boolean
  title: string
  onClose: () => void
  /** Buttons after Cancel. */
  actions: ReactNode
  /** Buttons before Cancel. */
  leading?: ReactNode
  children: ReactNode
}

export function LeaseDialog({ open, title, onClose, actions, leading, children }: LeaseDialogProps) {
  return (
    <Dialog open={open} onOpenChange={(o) => !o && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
        </DialogHeader>
        {children}
        <DialogFooter>
          {leading}
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          {actions}
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

export function Field({ id, label, children }: { id: string; label: string; children: ReactNode }) {
  return (
    <div className="space-y-1.5">
      <Label htmlFor={id}>{label}</Label>
      {children}
    </div>
  )
}
