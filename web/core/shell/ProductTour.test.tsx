import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { describe, expect, it } from 'vitest'
import { learnMorePath, ownerTourSteps, platformTourSteps, tourFor } from '@core/learn/tourSteps'
import type { UserRole } from '@core/types'
import { TourButton, TourProvider } from './ProductTour'

function showTour(role: UserRole) {
  const router = createMemoryRouter(
    [
      {
        path: '*',
        element: (
          <TourProvider role={role}>
            <nav>
              <a data-tour="dashboard" href="/admin">Dashboard</a>
              <a data-tour="staff" href="/admin/staff">Staff</a>
            </nav>
            <TourButton />
          </TourProvider>
        ),
      },
    ],
    { initialEntries: ['/admin'] },
  )
  render(<RouterProvider router={router} />)
  return router
}

describe('the tours', () => {
  it.each([
    ['admin', 7, '/admin/learn'],
    ['staff', 12, '/super-admin/learn'],
    ['super-admin', 12, '/super-admin/learn'],
    ['support-staff', 12, '/super-admin/learn'],
  ] as Array<[UserRole, number, string]>)('%s gets %i steps under %s', (role, count, base) => {
    const tour = tourFor(role)
    expect(tour.steps).toHaveLength(count)
    expect(tour.learnBase).toBe(base)
  })

  it('leads "Learn More" to the guide page of the step', () => {
    expect(learnMorePath(tourFor('admin'), ownerTourSteps[4])).toBe('/admin/learn/staff')
    expect(learnMorePath(tourFor('super-admin'), platformTourSteps[5])).toBe('/super-admin/learn/sa-settings')
  })

  it('walks the owner from the first step, with no "Prev" on it and "Done" on the last', async () => {
    const router = showTour('admin')
    await userEvent.click(screen.getByRole('button', { name: 'Tour' }))
    expect(await screen.findByText('1 / 7')).toBeTruthy()
    expect(screen.getByRole('heading', { name: 'Dashboard' })).toBeTruthy()
    expect(screen.queryByRole('button', { name: 'Prev' })).toBeNull()
    for (let i = 0; i < 4; i++) await userEvent.click(screen.getByRole('button', { name: 'Next' }))
    expect(screen.getByText('5 / 7')).toBeTruthy()
    expect(screen.getByRole('heading', { name: 'Staff' })).toBeTruthy()
    await userEvent.click(screen.getByRole('button', { name: 'Prev' }))
    expect(screen.getByText('4 / 7')).toBeTruthy()
    await userEvent.click(screen.getByRole('button', { name: 'Go to step 7' }))
    expect(screen.queryByRole('button', { name: 'Next' })).toBeNull()
    await userEvent.click(screen.getByRole('button', { name: 'Done' }))
    expect(screen.queryByText('7 / 7')).toBeNull()

    // Starting again begins at the first step; "Learn More" closes the tour and opens the step's guide.
    await userEvent.click(screen.getByRole('button', { name: 'Tour' }))
    expect(await screen.findByText('1 / 7')).toBeTruthy()
    for (let i = 0; i < 4; i++) await userEvent.click(screen.getByRole('button', { name: 'Next' }))
    await userEvent.click(screen.getByRole('button', { name: 'Learn More' }))
    expect(router.state.location.pathname).toBe('/admin/learn/staff')
    expect(screen.queryByText('5 / 7')).toBeNull()
  })

  it('gives staff the platform tour', async () => {
    showTour('staff')
    await userEvent.click(screen.getByRole('button', { name: 'Tour' }))
    expect(await screen.findByText('1 / 12')).toBeTruthy()
    expect(screen.getByRole('heading', { name: 'Platform Dashboard' })).toBeTruthy()
  })
})
