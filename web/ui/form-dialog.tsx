// A dialog that collects a few fields and sends them with one button.
import type { ReactNode } from 'react'
import { Button } from './button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from './dialog'

export interface FormDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  title: ReactNode
  /** The panel's width class. */
  width?: string
  /** A request is running: the send button is disabled and reads `busyLabel`. */
  busy: boolean
  submitLabel: string
  busyLabel: string
  /** Whether the fields are complete enough to send. */
  ready?: boolean
  onSubmit: () => void
  /** A Cancel button; the dialog then also stays open while `busy`. */
  cancel?: boolean
  /** The fields are a form: Enter in a field sends it, as the send button does. */
  form?: boolean
  children: ReactNode
}

export function FormDialog({
  open,
  onOpenChange,
  title,
  width = 'sm:max-w-md',
  busy,
  submitLabel,
  busyLabel,
  ready = true,
  onSubmit,
  cancel = false,
  form = false,
  children,
}: FormDialogProps) {
  const change = cancel ? (o: boolean) => !busy && onOpenChange(o) : onOpenChange
  const footer = (
    <DialogFooter>
      {cancel && (
        <Button variant="outline" disabled={busy} onClick={() => onOpenChange(false)}>
          Cancel
        </Button>
      )}
      <Button type={form ? 'submit' : 'button'} disabled={busy || !ready} onClick={form ? undefined : onSubmit}>
        {busy ? busyLabel : submitLabel}
      </Button>
    </DialogFooter>
  )
  return (
    <Dialog open={open} onOpenChange={change}>
      <DialogContent className={width}>
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
        </DialogHeader>
        {form ? (
          <form
            className="grid gap-4"
            onSubmit={(event) => {
              event.preventDefault()
              if (!busy && ready) onSubmit()
            }}
          >
            {children}
            {footer}
          </form>
        ) : (
          <>
            <div className="grid gap-3">{children}</div>
            {footer}
          </>
        )}
      </DialogContent>
    </Dialog>
  )
}
