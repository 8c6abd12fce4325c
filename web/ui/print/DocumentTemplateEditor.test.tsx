import { describe, expect, it, vi, beforeEach } from 'vitest'
import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { toast } from 'sonner'
import { DocumentTemplateEditor } from './DocumentTemplateEditor'
import { withDocumentDefaults, type DocumentTemplateConfig } from './documentTemplate'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }))

const preview = (c: DocumentTemplateConfig) => `<p>${c.style} ${c.primaryColor} ${c.footerText}</p>`

function setup(props: Partial<Parameters<typeof DocumentTemplateEditor>[0]> = {}) {
  const onSave = props.onSave ?? vi.fn().mockResolvedValue(undefined)
  const stored = withDocumentDefaults('gamingTicket', { style: 'minimal', footerText: 'Stored footer' })
  const utils = render(
    <DocumentTemplateEditor
      kind="gamingTicket"
      config={stored}
      loading={true}
      saving={false}
      onSave={onSave}
      renderPreview={preview}
      {...props}
    />,
  )
  // the template arrives
  utils.rerender(
    <DocumentTemplateEditor
      kind="gamingTicket"
      config={stored}
      loading={false}
      saving={false}
      onSave={onSave}
      renderPreview={preview}
      {...props}
    />,
  )
  return { ...utils, onSave }
}

beforeEach(() => vi.mocked(toast.success).mockClear())

describe('DocumentTemplateEditor', () => {
  it('shows a spinner while the template loads', () => {
    render(
      <DocumentTemplateEditor
        kind="payslip"
        config={withDocumentDefaults('payslip')}
        loading
        saving={false}
        onSave={vi.fn()}
        renderPreview={preview}
      />,
    )
    expect(screen.getByRole('status')).toBeInTheDocument()
    expect(screen.queryByText('Save Template')).toBeNull()
  })

  it('takes the loaded template, unchanged, with the kind texts and the preview frame', () => {
    setup()
    expect(screen.getByRole('heading', { name: 'Gaming Ticket Template' })).toBeInTheDocument()
    expect(screen.getByText('Customize the style and appearance of printed gaming tickets')).toBeInTheDocument()
    expect(screen.getByText('Printed at the bottom of every gaming ticket.')).toBeInTheDocument()
    expect(screen.getByText('Real business data · sample ticket')).toBeInTheDocument()
    expect(screen.getByRole('button', { name: /Save Template/ })).toBeDisabled()
    expect(screen.getByRole('button', { name: 'Minimal' })).toHaveAttribute('aria-pressed', 'true')
    const footer = screen.getByLabelText('Footer Message')
    expect(footer).toHaveValue('Stored footer')
    expect(footer).toHaveAttribute('placeholder', 'Please keep this ticket until your session ends.')
    const frame = screen.getByTitle('Template preview')
    expect(frame).toHaveAttribute('sandbox', 'allow-same-origin')
    expect(frame).toHaveAttribute('width', '480')
    expect(frame).toHaveAttribute('height', '620')
    expect(frame.getAttribute('srcdoc')).toBe('<p>minimal #2563eb Stored footer</p>')
  })

  it('follows edits in the preview and saves the whole form', async () => {
    const user = userEvent.setup()
    const { onSave } = setup()
    await user.click(screen.getByRole('button', { name: 'Modern' }))
    const colour = screen.getByLabelText('Primary Color')
    expect(colour).toHaveAttribute('maxLength', '7')
    await user.clear(colour)
    await user.type(colour, '#0f766e')
    await user.click(screen.getByRole('switch', { name: 'Phone' }))
    expect(screen.getByTitle('Template preview').getAttribute('srcdoc')).toBe('<p>modern #0f766e Stored footer</p>')
    const save = screen.getByRole('button', { name: /Save Template/ })
    expect(save).toBeEnabled()
    await user.click(save)
    expect(onSave).toHaveBeenCalledWith(
      expect.objectContaining({ style: 'modern', primaryColor: '#0f766e', showBusinessPhone: true, footerText: 'Stored footer' }),
    )
    expect(toast.success).toHaveBeenCalledWith('Gaming ticket template saved')
    expect(save).toBeDisabled()
  })

  it('Reset puts the defaults back and counts as a change', async () => {
    const user = userEvent.setup()
    setup()
    await user.click(screen.getByRole('button', { name: /Reset/ }))
    expect(screen.getByRole('button', { name: 'Classic' })).toHaveAttribute('aria-pressed', 'true')
    expect(screen.getByLabelText('Footer Message')).toHaveValue('Please keep this ticket until your session ends.')
    expect(screen.getByRole('button', { name: /Save Template/ })).toBeEnabled()
  })

  it('a failed save toasts and keeps the change', async () => {
    const user = userEvent.setup()
    setup({ onSave: vi.fn().mockRejectedValue(new Error('500')) })
    await user.click(screen.getByRole('switch', { name: 'Email' }))
    await user.click(screen.getByRole('button', { name: /Save Template/ }))
    expect(toast.error).toHaveBeenCalledWith('Failed to save template')
    expect(screen.getByRole('button', { name: /Save Template/ })).toBeEnabled()
    expect(screen.getByRole('switch', { name: 'Email' })).toHaveAttribute('aria-checked', 'true')
  })

  it('shows "Saving…" and stays disabled while saving', () => {
    setup({ saving: true })
    expect(screen.getByRole('button', { name: /Saving…/ })).toBeDisabled()
  })
})
