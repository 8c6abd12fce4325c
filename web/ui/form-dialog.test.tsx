import { render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { FormDialog, type FormDialogProps } from './form-dialog'
import { Input } from './input'

// Opening Radix layers with user-event is slow when the whole suite runs in parallel.
vi.setConfig({ testTimeout: 15000 })

afterEach(() => vi.restoreAllMocks())

function renderDialog(props: Partial<FormDialogProps>) {
  const onOpenChange = vi.fn()
  const onSubmit = vi.fn()
  render(
    <FormDialog open onOpenChange={onOpenChange} title="Add Item" busy={false} submitLabel="Add" busyLabel="Adding…" onSubmit={onSubmit} {...props}>
      <Input aria-label="Name" />
    </FormDialog>,
  )
  return { onOpenChange, onSubmit, dialog: screen.getByRole('dialog', { name: 'Add Item' }) }
}

describe('FormDialog', () => {
  it('with Cancel, a running request keeps it open: Cancel and the close button do nothing', async () => {
    const { onOpenChange, dialog } = renderDialog({ cancel: true, busy: true })
    expect(within(dialog).getByRole('button', { name: 'Cancel' })).toBeDisabled()
    expect(within(dialog).getByRole('button', { name: 'Adding…' })).toBeDisabled()
    await userEvent.click(within(dialog).getByRole('button', { name: 'Close' }))
    expect(onOpenChange).not.toHaveBeenCalled()
  })

  it('without Cancel the close button closes it even while busy', async () => {
    const { onOpenChange, dialog } = renderDialog({ busy: true })
    expect(within(dialog).queryByRole('button', { name: 'Cancel' })).toBeNull()
    await userEvent.click(within(dialog).getByRole('button', { name: 'Close' }))
    expect(onOpenChange).toHaveBeenCalledWith(false)
  })

  it('Cancel closes it when idle', async () => {
    const { onOpenChange, dialog } = renderDialog({ cancel: true })
    await userEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }))
    expect(onOpenChange).toHaveBeenCalledWith(false)
  })

  it.each([
    ['a form that is ready sends', { form: true }, 1],
    ['a form that is not ready does not', { form: true, ready: false }, 0],
    ['a busy form does not', { form: true, busy: true }, 0],
    ['fields that are no form do not', {}, 0],
  ])('Enter in a field: %s', async (_, props, sent) => {
    const { onSubmit, dialog } = renderDialog(props)
    await userEvent.type(within(dialog).getByLabelText('Name'), 'x{Enter}')
    expect(onSubmit).toHaveBeenCalledTimes(sent)
  })

  it.each([
    ['ready', {}, true],
    ['not ready', { ready: false }, false],
    ['as a form', { form: true }, true],
  ])('the send button, %s', async (_, props, sends) => {
    const { onSubmit, dialog } = renderDialog(props)
    const send = within(dialog).getByRole('button', { name: 'Add' })
    expect(send.hasAttribute('disabled')).toBe(!sends)
    if (sends) {
      await userEvent.click(send)
      expect(onSubmit).toHaveBeenCalledTimes(1)
    }
  })
})
