// The first paint of the list pages, before any effect has run or any answer arrived: never the empty
// text, which would flash before the first answer.
import type { ComponentType } from 'react'
import { renderToString } from 'react-dom/server'
import { Provider } from 'react-redux'
import { MemoryRouter } from 'react-router'
import { beforeAll, describe, expect, it } from 'vitest'
import { createStoreWith } from '@core/store'
import { featureReducers } from './store'

const pages = import.meta.glob<{ default: ComponentType }>('../features/**/*Page.tsx')

const cases: [string, string][] = [
  ['affiliate/AffiliateBusinessesPage', 'No businesses yet'],
  ['affiliate/AffiliateDashboardPage', 'No commission earned yet'],
  ['affiliate/AffiliatePayoutsPage', 'No payout requests yet'],
  ['finance/bills/SupplierBillsPage', 'No supplier bills yet'],
  ['finance/expenses/BudgetsPage', 'No budgets yet'],
  ['finance/expenses/ExpenseCategoriesPage', 'No expense categories yet'],
  ['finance/expenses/ExpensesPage', 'No expenses found'],
  ['finance/payment-accounts/PaymentAccountsPage', 'No payment accounts added yet'],
  ['gaming/ArcadeDashboardPage', 'No stations yet'],
  ['gaming/ArcadeSessionTypesPage', 'No session types yet'],
  ['gaming/ArcadeStationsPage', 'No stations yet'],
  ['gaming/SessionsPage', 'No sessions found'],
  ['gaming/SnookerDashboardPage', 'No tables yet'],
  ['gaming/SnookerTablesPage', 'No tables yet'],
  ['gaming/tickets/GamingTicketRatesPage', 'No gaming ticket rates configured yet'],
  ['gaming/tickets/GamingTicketsPage', 'No gaming tickets created yet'],
  ['hr/money/ClaimCategoriesPage', 'No claim categories yet'],
  ['hr/noticeboards/MyTrainingsPage', 'No trainings scheduled yet'],
  ['hr/overview/ReviewsPage', 'No reviews yet'],
  ['hr/payroll/PayrollPage', 'No payslips match the selected filters yet'],
  ['marketplace/vendor/IncomingOrdersPage', 'No orders yet'],
  ['medical/records/PatientTrackingPage', 'No patients found'],
  ['outreach/BulkEmailPage', 'No email account connected yet'],
  ['outreach/EmailInboxPage', 'No conversations yet'],
  ['outreach/EmailTemplatesPage', 'No email templates yet'],
  ['platform/ActivityLogsPage', 'No activity logs found'],
  ['platform/AffiliateAdminPage', 'No applications yet'],
  ['platform/BusinessCategoriesPage', 'No categories yet'],
  ['platform/BusinessTypesPage', 'No business types found'],
  ['platform/DemoRequestsPage', 'No demo requests yet'],
  ['platform/DocumentsPage', 'No documents found'],
  ['platform/ErrorLogsPage', 'No error logs found'],
  ['platform/OperatorDashboardPage', 'No businesses yet'],
  ['platform/PlatformTeamPage', 'No team members yet'],
  ['platform/RoleManagementPage', 'No roles found'],
  ['platform/VendorsPage', 'No vendors yet'],
  ['pos/customers/CustomersPage', 'No customers found'],
  ['pos/orders/InvoicesPage', 'No invoices found'],
  ['projects/client-portal/ClientInvoicesPage', 'No invoices yet'],
  ['products/reference/CategoriesPage', 'No categories yet'],
  ['products/reference/SuppliersPage', 'No suppliers yet'],
  ['products/reference/TaxesPage', 'No taxes configured yet'],
  ['real-estate/PropertiesPage', 'No properties added yet'],
  ['real-estate/PropertyOptionsPage', 'No property type options yet'],
  ['real-estate/leads/LeadsPage', 'No leads captured yet'],
  ['real-estate/leases/LeasesPage', 'No leases created yet'],
  ['real-estate/maintenance/MaintenancePage', 'No maintenance requests'],
  ['real-estate/rent/RentCollectionPage', 'No rent invoices yet'],
  ['real-estate/viewings/ViewingsPage', 'No viewings scheduled yet'],
  ['support/tickets/SupportTicketsPage', 'No tickets found'],
  ['workplace/self-service/MyAttendancePage', 'No attendance records found'],
  ['workplace/self-service/MyPayslipsPage', 'No payslips yet'],
  ['workplace/self-service/MyReviewsPage', 'No reviews yet'],
  ['workplace/tasks/MyTasksPage', 'No tasks found'],
]

describe('the first paint of a list page', () => {
  beforeAll(() => {
    localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role: 'admin', businessId: 'b1' }))
  })

  it.each(cases)('%s shows its loading state, not "%s"', async (name, empty) => {
    const load = pages[`../features/${name}.tsx`]
    expect(load, name).toBeDefined()
    const Page = (await load()).default
    const html = renderToString(
      <Provider store={createStoreWith(featureReducers)}>
        <MemoryRouter>
          <Page />
        </MemoryRouter>
      </Provider>,
    )
    expect(html).not.toContain(empty)
  })
})
