// The staff page's small dialogs: a new department, and a new password for an employee.
import * as React from 'react'
import { LockIcon } from 'lucide-react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PasswordInput } from '@ui/password-input'

export const MIN_PASSWORD = 8

interface DialogBase {
  open: boolean
  onOpenChange: (open: boolean) => void
  busy: boolean
}

export function AddDepartmentDialog({ open, onOpenChange, busy, onAdd }: DialogBase & { onAdd: (name: string) => void }) {
  const [name, setName] = React.useState('')
  React.useEffect(() => {
    if (open) setName('')
  }, [open])
  const can = !busy && name.trim() !== ''
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Add New Department</DialogTitle>
        </DialogHeader>
        <form
          className="grid gap-4"
          onSubmit={(e) => {
            e.preventDefault()
            if (can) onAdd(name.trim())
          }}
        >
          <div className="grid gap-2">
            <Label htmlFor="department-name">Department Name *</Label>
            <Input id="department-name" placeholder="e.g. Sales" value={name} onChange={(e) => setName(e.target.value)} />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={!can}>
              {busy ? 'Adding...' : 'Add Department'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}

export function ResetPasswordDialog({
  open,
  onOpenChange,
  busy,
  fullName,
  onReset,
}: DialogBase & { fullName: string; onReset: (password: string) => void }) {
  const [password, setPassword] = React.useState('')
  React.useEffect(() => {
    if (open) setPassword('')
  }, [open])
  const can = !busy && password.length >= MIN_PASSWORD
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <div className="flex items-center gap-3">
            <div className="flex size-10 items-center justify-center rounded-full bg-blue-100 dark:bg-blue-950/50">
              <LockIcon className="size-5 text-blue-600" aria-hidden />
            </div>
            <DialogTitle>Reset Password</DialogTitle>
          </div>
          <DialogDescription>Set a new password for {fullName}.</DialogDescription>
        </DialogHeader>
        <form
          className="grid gap-4"
          onSubmit={(e) => {
            e.preventDefault()
            if (can) onReset(password)
          }}
        >
          <div className="grid gap-2">
            <Label htmlFor="reset-password">New Password *</Label>
            <PasswordInput
              id="reset-password"
              placeholder="Min 8 characters"
              value={password}
              onChange={(e) => setPassword(e.target.value)}
            />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={!can}>
              {busy ? 'Saving...' : 'Reset Password'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
