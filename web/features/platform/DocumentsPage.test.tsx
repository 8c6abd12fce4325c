import { screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import DocumentsPage from './DocumentsPage'
import { answer, renderPage, serve } from '@core/pageTesting'
import { createAppStore } from '@app/store'

afterEach(() => vi.restoreAllMocks())

const existing = { id: 'd1', name: 'Merchant Agreement', url: 'http://127.0.0.1:8080/api/v1/uploads/a.pdf', createdAt: '2026-01-01T00:00:00Z' }

describe('DocumentsPage', () => {
  it('names the document after the picked file, uploads it and puts it first', async () => {
    const sent = serve({
      'GET /super-admin/documents': () => [existing],
      'POST /upload': () => ({ key: 'b.pdf', url: 'http://127.0.0.1:8080/api/v1/uploads/b.pdf' }),
      'POST /super-admin/documents': (r) => answer(201, { data: { id: 'd2', createdAt: '2026-02-01T00:00:00Z', ...(r.body as object) } }),
    })
    renderPage(<DocumentsPage />, createAppStore())
    expect((await screen.findByRole('link', { name: 'View PDF' })).getAttribute('target')).toBe('_blank')
    await userEvent.click(screen.getByRole('button', { name: 'Add Document' }))
    const dialog = screen.getByRole('dialog', { name: 'Add Document' })
    expect((within(dialog).getByRole('button', { name: 'Save' }) as HTMLButtonElement).disabled).toBe(true)
    await userEvent.upload(within(dialog).getByLabelText('Upload PDF'), new File(['%PDF-1.4'], 'Terms.PDF', { type: 'application/pdf' }))
    expect((within(dialog).getByLabelText('Document Name') as HTMLInputElement).value).toBe('Terms')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    expect(await screen.findByText('Document uploaded')).toBeTruthy()
    expect(sent.find((r) => r.path === '/super-admin/documents' && r.method === 'POST')?.body).toEqual({
      name: 'Terms',
      url: 'http://127.0.0.1:8080/api/v1/uploads/b.pdf',
    })
    const rows = screen.getAllByRole('row').slice(1)
    expect(within(rows[0]).getByText('Terms')).toBeTruthy()
  })

  it('keeps a typed name and stops at a failed upload', async () => {
    const sent = serve({
      'GET /super-admin/documents': () => [],
      'POST /upload': () => answer(413, { message: 'too large' }),
    })
    renderPage(<DocumentsPage />, createAppStore())
    expect(await screen.findByText('No documents found.')).toBeTruthy()
    await userEvent.click(screen.getByRole('button', { name: 'Add Document' }))
    const dialog = screen.getByRole('dialog', { name: 'Add Document' })
    await userEvent.type(within(dialog).getByLabelText('Document Name'), 'Privacy Policy')
    await userEvent.upload(within(dialog).getByLabelText('Upload PDF'), new File(['%PDF-1.4'], 'draft.pdf', { type: 'application/pdf' }))
    expect((within(dialog).getByLabelText('Document Name') as HTMLInputElement).value).toBe('Privacy Policy')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    expect(await screen.findByText('Failed to upload document')).toBeTruthy()
    expect(sent.some((r) => r.path === '/super-admin/documents' && r.method === 'POST')).toBe(false)
  })
})
