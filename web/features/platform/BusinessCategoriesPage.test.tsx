import { screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import BusinessCategoriesPage from './BusinessCategoriesPage'
import { answer, renderPage, serve } from '@core/pageTesting'
import { createAppStore } from '@app/store'

afterEach(() => vi.restoreAllMocks())

const categories = [{ id: 'c1', name: 'Healthcare', description: 'Clinics and pharmacies', isDefault: true }]

describe('BusinessCategoriesPage', () => {
  it('refuses a blank name without a request and sends the trimmed name without an empty description', async () => {
    const sent = serve({
      'GET /super-admin/business-categories': () => categories,
      'POST /super-admin/business-categories': (r) => answer(201, { data: { id: 'c2', ...(r.body as object) } }),
    })
    renderPage(<BusinessCategoriesPage />, createAppStore())
    await screen.findByRole('article', { name: 'Healthcare' })
    await userEvent.click(screen.getByRole('button', { name: 'Add Category' }))
    const dialog = screen.getByRole('dialog', { name: 'Add Business Category' })
    await userEvent.type(within(dialog).getByLabelText('Name *'), '   ')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    expect(await screen.findByText('Name is required')).toBeTruthy()
    expect(sent.filter((r) => r.method === 'POST')).toEqual([])

    await userEvent.type(within(dialog).getByLabelText('Name *'), ' Street Food ')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    expect(await screen.findByText('Category created')).toBeTruthy()
    expect(sent.find((r) => r.method === 'POST')?.body).toEqual({ name: 'Street Food' })
    expect(screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'))).toEqual(['Street Food', 'Healthcare'])
  })

  it('warns when editing a default category and shows the server refusal', async () => {
    serve({
      'GET /super-admin/business-categories': () => categories,
      'PATCH /super-admin/business-categories/c1': () =>
        answer(409, { message: 'This default category is used by 2 business types and cannot be renamed' }),
    })
    renderPage(<BusinessCategoriesPage />, createAppStore())
    await userEvent.click(await screen.findByRole('button', { name: 'Edit Healthcare' }))
    const dialog = screen.getByRole('dialog', { name: 'Edit Business Category' })
    expect(within(dialog).getByText('This is a default category. Renaming it is blocked if any business types are using it.')).toBeTruthy()
    await userEvent.clear(within(dialog).getByLabelText('Name *'))
    await userEvent.type(within(dialog).getByLabelText('Name *'), 'Health')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    expect(await screen.findByText('This default category is used by 2 business types and cannot be renamed')).toBeTruthy()
    // The dialog stays open and the stored name stays on its card.
    expect(screen.getByRole('dialog', { name: 'Edit Business Category' })).toBeTruthy()
    expect(screen.getByRole('article', { name: 'Healthcare', hidden: true })).toBeTruthy()
  })
})
