// The guides the application ships, one per main page. The learn pages show them and take a stored
// guide's text over them where the platform has written one.
import {
  BookOpen,
  Building2,
  FileText,
  LayoutDashboard,
  Package,
  ShoppingCart,
  Store,
  Users,
  type LucideIcon,
} from 'lucide-react'

export interface GuideItem {
  title: string
  description: string
}

export interface BuiltInGuide {
  key: string
  title: string
  subtitle: string
  icon: LucideIcon
  /** A text colour class, e.g. "text-blue-600". */
  color: string
  /** The matching light background class, e.g. "bg-blue-50". */
  bgColor: string
  overview: string
  cards: GuideItem[]
  screenshotLabel: string
  screenshotDescription: string
  steps: GuideItem[]
}

/** The icon and colours of a key without a built-in guide. */
export const defaultGuideLook = { icon: BookOpen, color: 'text-blue-600', bgColor: 'bg-blue-50' }

const item = (title: string, description: string): GuideItem => ({ title, description })

export const learnGuides: Record<string, BuiltInGuide> = {
  dashboard: {
    key: 'dashboard',
    title: 'Dashboard',
    subtitle: 'Your business at a glance: sales, orders and stock alerts on one screen.',
    icon: LayoutDashboard,
    color: 'text-blue-600',
    bgColor: 'bg-blue-50',
    overview:
      'The dashboard is the first page you see after signing in. It sums up the money that came in, the latest sales and the products running low, so you know where to look before the day starts.',
    cards: [
      item('Revenue Overview', 'Today’s takings and the trend over the period you pick.'),
      item('Recent Transactions', 'The latest sales with their totals and how they were paid.'),
      item('Low Stock Alerts', 'Products at or below their reorder level, ready to restock.'),
    ],
    screenshotLabel: 'Dashboard overview',
    screenshotDescription: 'The revenue tiles, the sales chart and the low stock list.',
    steps: [
      item('Check daily revenue', 'Read the revenue tiles at the top to see how the day is going.'),
      item('Review recent orders', 'Open a recent transaction to see its lines and payment.'),
      item('Act on alerts', 'Follow a low stock alert to the product and update its stock.'),
      item('Switch time ranges', 'Change the period to compare today, this week or this month.'),
    ],
  },
  pos: {
    key: 'pos',
    title: 'Point of Sale (POS)',
    subtitle: 'Sell at the counter: search or scan products, take payment and print the receipt.',
    icon: ShoppingCart,
    color: 'text-green-600',
    bgColor: 'bg-green-50',
    overview:
      'The point of sale is where sales happen. Build a cart from the product grid or a barcode scanner, apply discounts, attach a customer and take payment in cash, by card or on account.',
    cards: [
      item('Barcode Scanner', 'Scan a product’s barcode to drop it straight into the cart.'),
      item('Cart & Discounts', 'Change quantities and give a discount per line or on the whole sale.'),
      item('Payment Methods', 'Take cash, card or split payments and see the change due.'),
    ],
    screenshotLabel: 'The sales screen',
    screenshotDescription: 'The product grid on the left and the cart with its totals on the right.',
    steps: [
      item('Search or scan a product', 'Type a name or scan a barcode to find the product.'),
      item('Adjust quantity & discounts', 'Set how many and give a discount where needed.'),
      item('Select a customer (optional)', 'Attach the sale to a customer to keep their history.'),
      item('Choose payment method', 'Pick cash, card or another method and enter the amount received.'),
      item('Checkout & print receipt', 'Complete the sale and print or send the receipt.'),
    ],
  },
  products: {
    key: 'products',
    title: 'Products & Inventory',
    subtitle: 'Keep your catalogue, prices and stock levels in one place.',
    icon: Package,
    color: 'text-orange-600',
    bgColor: 'bg-orange-50',
    overview:
      'Products holds everything you sell. Add items one by one or import a spreadsheet, track stock per branch and give each product its barcode, price and variants.',
    cards: [
      item('Bulk Import', 'Bring in a whole catalogue from a spreadsheet in one go.'),
      item('Stock Tracking', 'Stock goes down with every sale and up with every delivery.'),
      item('Variants & Pricing', 'Sizes, colours and their own prices under one product.'),
    ],
    screenshotLabel: 'The product list',
    screenshotDescription: 'Products with their prices, stock and barcodes.',
    steps: [
      item('Add your first product', 'Press “Add Product” and fill in its name and price.'),
      item('Set stock quantity', 'Enter how many you hold so sales can count them down.'),
      item('Assign a barcode', 'Scan or type the barcode the scanner will find it by.'),
      item('Import in bulk', 'Upload a spreadsheet to add many products at once.'),
      item('Filter & search', 'Find products by name, category or stock level.'),
    ],
  },
  customers: {
    key: 'customers',
    title: 'Customers',
    subtitle: 'Know who buys from you and what they bought.',
    icon: Users,
    color: 'text-purple-600',
    bgColor: 'bg-purple-50',
    overview:
      'Customers keeps the people you sell to, with their contact details, what they spent and what they owe. Link sales to them at the counter and their history builds itself.',
    cards: [
      item('Customer Profiles', 'Names, phone numbers and e-mail addresses in one list.'),
      item('Purchase History', 'Every sale a customer made, with its date and total.'),
      item('Email Receipts', 'Send receipts to the customer’s e-mail address.'),
    ],
    screenshotLabel: 'The customer list',
    screenshotDescription: 'Customers with their spending and balances.',
    steps: [
      item('Add a customer', 'Press “Add Customer” and enter their name and phone.'),
      item('Link sales at POS', 'Pick the customer in the cart before checking out.'),
      item('View purchase history', 'Open a customer to see every sale they made.'),
      item('Search & filter', 'Find a customer by name, phone or e-mail.'),
    ],
  },
  orders: {
    key: 'orders',
    title: 'Invoices & Orders',
    subtitle: 'Every sale as an invoice: find it, print it, refund it.',
    icon: FileText,
    color: 'text-indigo-600',
    bgColor: 'bg-indigo-50',
    overview:
      'Invoices lists every sale your business made. Filter by date or status, open an invoice to see its lines and payments, print or share it, and process refunds and returns.',
    cards: [
      item('Full Order History', 'All sales of every branch, newest first.'),
      item('Invoice Generation', 'A printable invoice for each sale with your own template.'),
      item('Refunds & Returns', 'Give money back for a whole sale or some of its lines.'),
    ],
    screenshotLabel: 'The invoice list',
    screenshotDescription: 'Invoices with their totals, payment status and actions.',
    steps: [
      item('Browse all orders', 'Scroll the list or page through older invoices.'),
      item('Filter by date or status', 'Narrow the list to a period or to unpaid invoices.'),
      item('Open an order', 'See the lines, payments and customer of one invoice.'),
      item('Print or share invoice', 'Print the invoice or send it to the customer.'),
    ],
  },
  staff: {
    key: 'staff',
    title: 'Staff Management',
    subtitle: 'Give your team their own accounts and decide what each can do.',
    icon: Users,
    color: 'text-teal-600',
    bgColor: 'bg-teal-50',
    overview:
      'Staff is where your team gets its accounts. Create roles with the permissions they need, add staff members to them and follow what each one does in the activity log.',
    cards: [
      item('Team Accounts', 'Each member signs in with their own e-mail and password.'),
      item('Roles & Permissions', 'Roles bundle the permissions a kind of job needs.'),
      item('Activity Tracking', 'See who did what and when.'),
    ],
    screenshotLabel: 'The staff list',
    screenshotDescription: 'Staff members with their roles and status.',
    steps: [
      item('Create a role first', 'Set up a role such as “Cashier” with its permissions.'),
      item('Add a staff member', 'Enter their name and e-mail and pick their role.'),
      item('Set a password', 'Give them a first password to sign in with.'),
      item('Monitor activity', 'Check the activity log to follow their work.'),
    ],
  },
  reports: {
    key: 'reports',
    title: 'Reports & Analytics',
    subtitle: 'See how your business performs over any period.',
    icon: LayoutDashboard,
    color: 'text-rose-600',
    bgColor: 'bg-rose-50',
    overview:
      'Reports turns your sales into figures: revenue over time, best-selling products and how customers pay. Pick a period, read the charts and export the numbers for your accountant.',
    cards: [
      item('Revenue Reports', 'Takings by day, week or month with their trend.'),
      item('Top Products', 'The products that sell most and earn most.'),
      item('Payment Breakdown', 'How much came in by cash, card and other methods.'),
    ],
    screenshotLabel: 'The reports page',
    screenshotDescription: 'The revenue chart with the top products beside it.',
    steps: [
      item('Select a date range', 'Choose the period the report covers.'),
      item('Review revenue trend', 'Read the chart to see the ups and downs.'),
      item('Check top products', 'See which products carried the period.'),
      item('Export data', 'Download the figures as a spreadsheet or PDF.'),
    ],
  },
  marketplace: {
    key: 'marketplace',
    title: 'Wholesale Marketplace',
    subtitle: 'Buy stock from approved vendors at wholesale prices.',
    icon: Store,
    color: 'text-cyan-600',
    bgColor: 'bg-cyan-50',
    overview:
      'The marketplace lets your business buy from the platform’s approved vendors. Compare listings, see the price tiers for larger quantities, order from several vendors in one cart and follow each order until it arrives.',
    cards: [
      item('Bulk Discounts', 'Lower unit prices the more you order.'),
      item('Multi-vendor Cart', 'One cart for listings of different vendors.'),
      item('Order Tracking', 'Follow each order from placed to delivered.'),
    ],
    screenshotLabel: 'The marketplace',
    screenshotDescription: 'Vendor listings with their price tiers.',
    steps: [
      item('Browse listings', 'Look through the products vendors offer.'),
      item('Check price tiers', 'See how the price drops with the quantity.'),
      item('Add to cart', 'Put the quantity you want into the cart.'),
      item('Open cart & checkout', 'Review the cart and place the order.'),
      item('Track your order', 'Follow its status under wholesale orders.'),
    ],
  },
  'sa-dashboard': {
    key: 'sa-dashboard',
    title: 'Platform Dashboard',
    subtitle: 'The whole platform at a glance: businesses, growth and revenue.',
    icon: LayoutDashboard,
    color: 'text-blue-600',
    bgColor: 'bg-blue-50',
    overview:
      'The platform dashboard sums up every business on the platform: how many are active, how fast new ones join and what the platform earns, with alerts for what needs attention.',
    cards: [
      item('Business Growth', 'New businesses per month and the trend.'),
      item('Platform Revenue', 'What the platform earned over the period.'),
      item('Active Businesses', 'How many businesses are live and how many are blocked.'),
    ],
    screenshotLabel: 'The platform dashboard',
    screenshotDescription: 'The platform’s tiles and growth chart.',
    steps: [
      item('Check platform health', 'Read the tiles for the number of active businesses.'),
      item('Review growth trends', 'Follow the chart of new businesses per month.'),
      item('Act on alerts', 'Open the businesses that need attention.'),
    ],
  },
  'sa-businesses': {
    key: 'sa-businesses',
    title: 'Business Management',
    subtitle: 'Every business on the platform: find it, open it, manage it.',
    icon: Building2,
    color: 'text-violet-600',
    bgColor: 'bg-violet-50',
    overview:
      'Business management lists every business registered on the platform. Search and filter them, open one to see its branches, staff and figures, block or unblock it, and step in as the business to help its owner.',
    cards: [
      item('Business Directory', 'All businesses with their type, owner and status.'),
      item('Status Control', 'Block a business or let it back in with one switch.'),
      item('Manage as Business', 'Open a business as its owner sees it to help out.'),
    ],
    screenshotLabel: 'The business list',
    screenshotDescription: 'Businesses with their types, owners and status.',
    steps: [
      item('Find a business', 'Search by name or filter by type and status.'),
      item('Open its details', 'See its branches, staff and figures.'),
      item('Change its status', 'Block or unblock the business when needed.'),
      item('Manage as the business', 'Step into the business to help its owner, then return.'),
    ],
  },
}

/** The built-in guide of a key, or null. */
export function getLearnGuide(key: string): BuiltInGuide | null {
  return Object.prototype.hasOwnProperty.call(learnGuides, key) ? learnGuides[key] : null
}
