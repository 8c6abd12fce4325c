import { Link } from 'react-router'
import { FileQuestion } from 'lucide-react'
import { notFoundHomePath } from '@core/routing/access'
import { useAppSelector } from '@core/store'

export default function NotFoundPage() {
  const user = useAppSelector((state) => state.auth.user)
  return (
    <div className="flex min-h-screen w-full items-center justify-center bg-gray-50 p-4">
      <div className="text-center">
        <FileQuestion className="mx-auto mb-4 size-16 text-gray-400" aria-hidden />
        <p className="text-6xl font-bold text-gray-900">404</p>
        <h1 className="mt-2 text-2xl font-semibold text-gray-900">Page Not Found</h1>
        <p className="mt-2 text-gray-600">The page you&apos;re looking for doesn&apos;t exist or has been moved.</p>
        <Link
          to={notFoundHomePath(user)}
          className="mt-6 inline-block rounded-md bg-primary px-4 py-2 text-sm text-primary-foreground hover:opacity-90"
        >
          Go to Dashboard
        </Link>
      </div>
    </div>
  )
}
