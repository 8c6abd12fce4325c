// Page tests of the money and overview pages: the page over a store of their slices for a signed-in user.
import { render } from '@testing-library/react'
import type { ReactElement } from 'react'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { Toaster } from 'sonner'
import { createStoreWith } from '@core/store'
import type { User } from '@core/types'
import departmentsReducer from '../overview/departmentsSlice'
import hrmsDashboardReducer from '../overview/hrmsDashboardSlice'
import orgChartReducer from '../overview/orgChartSlice'
import reviewsReducer from '../overview/reviewsSlice'
import payrollReducer from '../payroll/payrollSlice'
import claimCategoriesReducer from './claimCategoriesSlice'
import claimsReducer from './claimsSlice'
import finesReducer from './finesSlice'
import salaryAdvancesReducer from './salaryAdvancesSlice'

export function renderHrPage(page: ReactElement, user: Partial<User> & Pick<User, 'role'>) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', ...user }))
  const store = createStoreWith({
    admin: {
      salaryAdvances: salaryAdvancesReducer,
      fines: finesReducer,
      claims: claimsReducer,
      claimCategories: claimCategoriesReducer,
      payroll: payrollReducer,
      hrmsDashboard: hrmsDashboardReducer,
      departments: departmentsReducer,
      orgChart: orgChartReducer,
      reviews: reviewsReducer,
    },
  })
  const router = createMemoryRouter([{ path: '/', element: page }])
  render(
    <Provider store={store}>
      <RouterProvider router={router} />
      <Toaster />
    </Provider>,
  )
  return store
}
