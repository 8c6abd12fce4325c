import { describe, expect, it, vi } from 'vitest'
import * as React from 'react'
import { fireEvent, render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Button } from './button'
import { DeleteDialog } from './delete-dialog'
import { Dialog, DialogContent, DialogDescription, DialogTitle, DialogTrigger } from './dialog'
import { Sheet, SheetContent, SheetTitle, SheetTrigger } from './sheet'

// Opening Radix layers with user-event is slow when the whole suite runs in parallel.
vi.setConfig({ testTimeout: 15000 })

function DialogDemo() {
  return (
    <Dialog>
      <DialogTrigger asChild>
        <Button>Open dialog</Button>
      </DialogTrigger>
      <DialogContent>
        <DialogTitle>Edit customer</DialogTitle>
        <DialogDescription>Change the details.</DialogDescription>
      </DialogContent>
    </Dialog>
  )
}

function SheetDemo() {
  return (
    <Sheet>
      <SheetTrigger asChild>
        <Button>Open sheet</Button>
      </SheetTrigger>
      <SheetContent aria-describedby={undefined}>
        <SheetTitle>Filters</SheetTitle>
      </SheetContent>
    </Sheet>
  )
}

// Escape and a press outside, the way Radix hears them.
const pressEscape = () => fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' })
const pressOutside = () => fireEvent.pointerDown(document.body, { button: 0 })

describe('Dialog and Sheet dismissal', () => {
  it('a dialog stays open on Escape and on a press outside; its X closes it', async () => {
    render(<DialogDemo />)
    await userEvent.click(screen.getByRole('button', { name: 'Open dialog' }))
    const dialog = screen.getByRole('dialog', { name: 'Edit customer' })
    expect(dialog).toHaveAttribute('data-slot', 'dialog-content')

    pressEscape()
    pressOutside()
    fireEvent.focusIn(document.body)
    expect(screen.getByRole('dialog', { name: 'Edit customer' })).toBeInTheDocument()

    await userEvent.click(screen.getByRole('button', { name: 'Close' }))
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument()
  })

  it.each([
    ['Escape', pressEscape],
    ['a press outside', pressOutside],
  ])('a sheet closes on %s', async (_, dismiss) => {
    render(<SheetDemo />)
    await userEvent.click(screen.getByRole('button', { name: 'Open sheet' }))
    expect(screen.getByRole('dialog', { name: 'Filters' })).toHaveAttribute('data-side', 'right')
    dismiss()
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument()
  })
})

describe('DeleteDialog', () => {
  function Harness({ loading = false, onConfirm = () => {} }: { loading?: boolean; onConfirm?: () => void }) {
    const [open, setOpen] = React.useState(true)
    return <DeleteDialog open={open} onOpenChange={setOpen} onConfirm={onConfirm} loading={loading} />
  }

  it('shows the default texts, confirms, and Cancel closes it', async () => {
    const onConfirm = vi.fn()
    render(<Harness onConfirm={onConfirm} />)
    expect(screen.getByRole('dialog', { name: 'Confirm Delete' })).toHaveTextContent('This action cannot be undone.')
    await userEvent.click(screen.getByRole('button', { name: 'Delete' }))
    expect(onConfirm).toHaveBeenCalledOnce()
    await userEvent.click(screen.getByRole('button', { name: 'Cancel' }))
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument()
  })

  it('cannot be dismissed with Escape or a press on the overlay', () => {
    render(<Harness />)
    pressEscape()
    pressOutside()
    expect(screen.getByRole('dialog', { name: 'Confirm Delete' })).toBeInTheDocument()
  })

  it('while busy reads "Deleting..." and disables both buttons', () => {
    render(<Harness loading />)
    expect(screen.getByRole('button', { name: 'Deleting...' })).toBeDisabled()
    expect(screen.getByRole('button', { name: 'Cancel' })).toBeDisabled()
    expect(screen.queryByRole('button', { name: 'Delete' })).not.toBeInTheDocument()
  })

  it('takes its own title, description and label', () => {
    render(
      <DeleteDialog
        open
        onOpenChange={() => {}}
        onConfirm={() => {}}
        title="Delete Import Batch"
        description="This will soft-delete all 12 records imported in this batch."
        confirmLabel="Remove"
      />,
    )
    expect(screen.getByRole('dialog', { name: 'Delete Import Batch' })).toHaveTextContent(
      'This will soft-delete all 12 records imported in this batch.',
    )
    expect(screen.getByRole('button', { name: 'Remove' })).toBeEnabled()
  })
})
